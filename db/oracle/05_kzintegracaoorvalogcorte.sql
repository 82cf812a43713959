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
    QTPEDIDA         NUMBER(16,3),
    QTSERVIDA        NUMBER(16,3),
    QTCORTADA        NUMBER(16,3),
    QTESTGER         NUMBER(16,3),
    QTRESERV         NUMBER(16,3),
    QTBLOQUEADA      NUMBER(16,3),
    QTPENDENTE       NUMBER(16,3),
    QTRESERVANTES    NUMBER(16,3),
    QTRESERVEXECUCAO NUMBER(16,3),
    QTSERVIDAPEDIDO  NUMBER(16,3),
    QTDISPONIVEL     NUMBER(16,3),
    ORDEMANTERIOR    NUMBER(10),
    NUMPEDANTERIOR   NUMBER(18,6),
    QTANTERIOR       NUMBER(16,3)
);
CREATE INDEX KZORVALOGCORTE_NUMPED ON KZINTEGRACAOORVALOGCORTE (NUMPED, CODPROD);
