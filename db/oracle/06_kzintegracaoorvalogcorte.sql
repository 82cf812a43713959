-- Why each item was cut: one row per cut item and per earlier order of the same run that took
-- its product, with the stock figures of the decision (a cut item no earlier order touched has
-- one row without an earlier order). Written with the order's other writes.
CREATE TABLE KZINTEGRACAOORVALOGCORTE (
    IDEXECUCAO       VARCHAR2(36) NOT NULL,
    NUMPED           NUMBER(18,6) NOT NULL,
    CODPROD          NUMBER(16,3) NOT NULL,
    NUMSEQ           NUMBER(16,3),
    CODFILIAL        VARCHAR2(2),
    DATA             DATE NOT NULL,
    QTPEDIDA         NUMBER(20,6),
    QTSERVIDA        NUMBER(20,6),
    QTCORTADA        NUMBER(20,6),
    QTESTGER         NUMBER(20,6),
    QTRESERV         NUMBER(20,6),
    QTBLOQUEADA      NUMBER(20,6),
    QTPENDENTE       NUMBER(20,6),
    QTRESERVANTES    NUMBER(21,6),
    QTRESERVEXECUCAO NUMBER(20,6),
    QTSERVIDAPEDIDO  NUMBER(20,6),
    QTDISPONIVEL     NUMBER(21,6),
    ORDEMANTERIOR    NUMBER(10),
    NUMPEDANTERIOR   NUMBER(18,6),
    QTANTERIOR       NUMBER(20,6)
);
CREATE INDEX KZORVALOGCORTE_NUMPED ON KZINTEGRACAOORVALOGCORTE (NUMPED, CODPROD);
