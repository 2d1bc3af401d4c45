-- The collation and the helpers every other file uses.
-- Statements end with a line holding only ';;'. The files run in a fixed order
-- (postgresfunctions.cpp), so each may call the functions of those before it.

-- Rewritten statements compare and order text columns with this collation.
CREATE COLLATION IF NOT EXISTS public.tr_ci (provider = icu, locale = 'tr-u-ks-level2', deterministic = false)
;;

-- Raises an error from inside a SQL expression; NULL message gives NULL. Immutable so that it does
-- not keep the calling functions from being inlined: it is only reached with a non-constant
-- argument or when the error is certain anyway.
CREATE OR REPLACE FUNCTION public.kx_raise(message text, sample anyelement) RETURNS anyelement
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $f$
BEGIN
    IF message IS NOT NULL THEN
        RAISE EXCEPTION USING MESSAGE = message, ERRCODE = '22023';
    END IF;
    RETURN sample;
END
$f$
;;

-- Raises when it is reached, never while the statement is planned (volatile: the planner does not
-- work it out ahead from its constant arguments). Stands for a value SQL Server converts only when
-- it needs it, such as a later argument of COALESCE.
CREATE OR REPLACE FUNCTION public.kx_fail(message text, sample anyelement) RETURNS anyelement
LANGUAGE plpgsql VOLATILE PARALLEL SAFE AS $f$
BEGIN
    RAISE EXCEPTION USING MESSAGE = message, ERRCODE = '22018';
END
$f$
;;

-- The statement's start, with milliseconds, as SQL Server's datetime holds them.
CREATE OR REPLACE FUNCTION public.getdate() RETURNS timestamp LANGUAGE sql STABLE PARALLEL SAFE AS $f$
SELECT CAST(statement_timestamp() AS timestamp(3))
$f$
;;

CREATE OR REPLACE FUNCTION public.newid() RETURNS text LANGUAGE sql VOLATILE PARALLEL SAFE AS $f$
SELECT upper(CAST(gen_random_uuid() AS text))
$f$
;;

-- The number a post drew with its rows, which its draw keeps in a setting local to the
-- transaction; NULL when none was drawn (empty once an earlier transaction of the session set it).
CREATE OR REPLACE FUNCTION public.kx_drawn_counter() RETURNS bigint LANGUAGE sql STABLE PARALLEL SAFE AS $f$
SELECT CAST(NULLIF(current_setting('kavix.drawn_counter', true), '') AS bigint)
$f$
;;
