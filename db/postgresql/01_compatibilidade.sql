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

-- Oracle's SYSDATE is the server's clock cut to the second. orafce's rounds to the nearest one
-- (its date type keeps no fraction): a stamp up to half a second in the future, and in the last
-- half second of a day TRUNC(SYSDATE) the next day. These come first on the program's search
-- path (public before oracle), in the zone the program gives the session; the moment is an
-- argument of its own so that any instant can be checked. Not STRICT (a null moment still gives
-- null): the server then writes the body into each statement that calls SYSDATE when it plans
-- it, where a STRICT one would be a function call set up anew at every run of the statement.
CREATE OR REPLACE FUNCTION public.sysdate_em(momento timestamp with time zone)
    RETURNS oracle.date LANGUAGE sql STABLE
    AS $$SELECT CAST(date_trunc('second', momento AT TIME ZONE
                                 coalesce(nullif(current_setting('orafce.timezone', true), ''),
                                          current_setting('TimeZone'))) AS oracle.date)$$;
CREATE OR REPLACE FUNCTION public.sysdate() RETURNS oracle.date LANGUAGE sql STABLE
    AS 'SELECT public.sysdate_em(statement_timestamp())';
