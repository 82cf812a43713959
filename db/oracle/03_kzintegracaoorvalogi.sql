-- Release log: one row per item of a released order, with the quantities before and after
-- and the prices, costs and stock figures the decision was taken on, each as wide as the ERP
-- column it copies (PCPEDI, PCEST), so that no value the ERP holds can fail a release.
CREATE TABLE KZINTEGRACAOORVALOGI (
    NUMPED         NUMBER(18,6) NOT NULL,
    CODPROD        NUMBER(16,3) NOT NULL,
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

CREATE INDEX KZINTEGRACAOORVALOGI_NUMPED ON KZINTEGRACAOORVALOGI (NUMPED);
