-- Optional, on the ERP's own item table: the pending-order search counts the items lacking
-- stock and the release reserves an order's stock reading the items' quantities from this
-- index alone. Create it only where the site's DBA agrees to an index on PCPEDI.
CREATE INDEX KZ_PCPEDI_NUMPED_QT ON PCPEDI (NUMPED, CODPROD, QT);
