-- For a site whose KZINTEGRACAOORVALOGI was created by an earlier version, with quantities,
-- prices and stock figures of NUMBER(16,3): widens them to what the ERP's own columns hold
-- (PCPEDI.QT and PCEST's quantities NUMBER(20,6), prices and costs NUMBER(18,6); the available
-- stock, a difference of those, NUMBER(21,6)), so that no value the ERP can hold fails the
-- release of an order. It only widens: the rows already logged keep their values. On a table
-- created by 03_kzintegracaoorvalogi.sql it changes nothing.
ALTER TABLE KZINTEGRACAOORVALOGI MODIFY (
    QTPEDANTES     NUMBER(20,6),
    QTPEDDEPOIS    NUMBER(20,6),
    PVENDAPED      NUMBER(18,6),
    PTABELAPED     NUMBER(18,6),
    VLCUSTOREPPED  NUMBER(18,6),
    VLCUSTOCONTPED NUMBER(18,6),
    VLCUSTOREALPED NUMBER(18,6),
    VLCUSTOFINPED  NUMBER(18,6),
    QTESTGER       NUMBER(20,6),
    QTRESERV       NUMBER(20,6),
    QTBLOQUEADA    NUMBER(20,6),
    QTPENDENTE     NUMBER(20,6),
    QTINDENIZ      NUMBER(20,6),
    QTDISPONIVEL   NUMBER(21,6)
);
