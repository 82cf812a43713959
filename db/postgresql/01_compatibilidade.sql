-- Prepares a PostgreSQL database for LiberaPedidos: Oracle's functions through the orafce
-- extension (schema "oracle"; the program puts it on its search path), and the few that
-- orafce leaves out and the program's statements use.
CREATE EXTENSION IF NOT EXISTS orafce;

-- TO_CHAR of a text is the text itself on Oracle (codes kept as text by some registers).
CREATE OR REPLACE FUNCTION oracle.to_char(valor text) RETURNS text
    LANGUAGE sql IMMUTABLE STRICT AS 'SELECT valor';
CREATE OR REPLACE FUNCTION oracle.to_char(valor character varying) RETURNS text
    LANGUAGE sql IMMUTABLE STRICT AS 'SELECT valor::text';

-- Oracle reads a date where a text is expected in the session's date format, which the program
-- sets to 'YYYY-MM-DD HH24:MI:SS' (SUBSTR(DTLIBERA, 1, 10) is the day).
CREATE OR REPLACE FUNCTION oracle.substr(valor timestamp without time zone, inicio integer,
                                         tamanho integer) RETURNS text
    LANGUAGE sql IMMUTABLE STRICT
    AS 'SELECT oracle.substr(to_char(valor, ''YYYY-MM-DD HH24:MI:SS''), inicio, tamanho)';
