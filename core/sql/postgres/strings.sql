-- The string functions SQL Server has and PostgreSQL lacks or answers differently.
-- Statements end with a line holding only ';;'. The files run in a fixed order
-- (postgresfunctions.cpp), so each may call the functions of those before it.

CREATE OR REPLACE FUNCTION public.unicode(s text) RETURNS integer LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$
SELECT CASE WHEN length(s) = 0 THEN NULL ELSE ascii(s) END
$f$
;;

-- Character n of the Turkish Windows code page is its byte n; NUL cannot stand in a text. The
-- table holds bytes 1 to 255, the invisible ones written as escapes.
CREATE OR REPLACE FUNCTION public.kx_ascii(s text) RETURNS integer LANGUAGE sql IMMUTABLE
PARALLEL SAFE AS $f$
SELECT CASE
    WHEN length(s) = 0 THEN NULL
    WHEN ascii(s) < 128 THEN ascii(s)
    ELSE coalesce(nullif(position((left(s, 1) COLLATE "C") IN E'\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1A\x1B\x1C\x1D\x1E\x1F !"#$%&''()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~\x7F€\u0081‚ƒ„…†‡ˆ‰Š‹Œ\u008D\u008E\u008F\u0090‘’“”•–—˜™š›œ\u009D\u009EŸ\u00A0¡¢£¤¥¦§¨©ª«¬\u00AD®¯°±²³´µ¶·¸¹º»¼½¾¿ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏĞÑÒÓÔÕÖ×ØÙÚÛÜİŞßàáâãäåæçèéêëìíîïğñòóôõö÷øùúûüışÿ'), 0), 63)
END
$f$
;;

CREATE OR REPLACE FUNCTION public.kx_char(n integer) RETURNS text LANGUAGE sql IMMUTABLE
PARALLEL SAFE AS $f$SELECT CASE WHEN n BETWEEN 1 AND 255 THEN substr(E'\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1A\x1B\x1C\x1D\x1E\x1F !"#$%&''()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~\x7F€\u0081‚ƒ„…†‡ˆ‰Š‹Œ\u008D\u008E\u008F\u0090‘’“”•–—˜™š›œ\u009D\u009EŸ\u00A0¡¢£¤¥¦§¨©ª«¬\u00AD®¯°±²³´µ¶·¸¹º»¼½¾¿ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏĞÑÒÓÔÕÖ×ØÙÚÛÜİŞßàáâãäåæçèéêëìíîïğñòóôõö÷øùúûüışÿ', n, 1) WHEN n = 0 THEN '' END$f$
;;

CREATE OR REPLACE FUNCTION public.kx_nchar(n integer) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$
SELECT CASE WHEN n BETWEEN 1 AND 65535 THEN chr(n) WHEN n = 0 THEN '' END
$f$
;;

CREATE OR REPLACE FUNCTION public.space(n integer) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$
SELECT CASE WHEN n >= 0 THEN repeat(' ', least(n, 8000)) END
$f$
;;

CREATE OR REPLACE FUNCTION public.replicate(s text, n integer)
RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$
SELECT CASE WHEN n >= 0 THEN repeat(s, n) END
$f$
;;

CREATE OR REPLACE FUNCTION public.stuff(s text, start integer, n integer, r text)
RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$
SELECT CASE
    WHEN start < 1 OR start > length(s) OR n < 0 THEN NULL
    ELSE left(s, start - 1) || coalesce(r, '') || substr(s, start + n)
END
$f$
;;

-- STR: right-justified; decimals give way first, then '*' fills the length.
CREATE OR REPLACE FUNCTION public.str(x double precision, len integer DEFAULT 10,
                                      decimals integer DEFAULT 0)
RETURNS text LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $f$
DECLARE
    d integer;
    t text;
BEGIN
    IF x IS NULL OR len IS NULL OR decimals IS NULL OR len <= 0 OR len > 8000 OR decimals < 0 THEN
        RETURN NULL;
    END IF;
    d := least(decimals, 16);
    LOOP
        t := CAST(round(CAST(x AS numeric), d) AS text);
        EXIT WHEN length(t) <= len OR d = 0;
        d := d - 1;
    END LOOP;
    IF length(t) > len THEN
        RETURN repeat('*', len);
    END IF;
    RETURN lpad(t, len);
END
$f$
;;

-- REPLACE finds its text as tr_ci compares. Searching is refused on the nondeterministic collation,
-- so it runs on lower-case copies under the Turkish ICU collation; lower keeps the length, so
-- positions carry over to the original.
CREATE OR REPLACE FUNCTION public.kx_replace(s text, f text, r text) RETURNS text
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $f$
DECLARE
    rest text := s;
    low text := lower(s COLLATE "tr-x-icu");
    find text := lower(f COLLATE "tr-x-icu");
    result text := '';
    pos integer;
BEGIN
    IF s IS NULL OR f IS NULL OR r IS NULL THEN
        RETURN NULL;
    END IF;
    IF length(f) = 0 THEN
        RETURN s;
    END IF;
    LOOP
        -- Local variables take the caller's collation, which may be tr_ci.
        pos := strpos(low COLLATE "C", find COLLATE "C");
        EXIT WHEN pos = 0;
        result := result || left(rest, pos - 1) || r;
        rest := substr(rest, pos + length(find));
        low := substr(low, pos + length(find));
    END LOOP;
    RETURN result || rest;
END
$f$
;;

-- LEFT and RIGHT refuse a negative length; a NULL length gives NULL.
CREATE OR REPLACE FUNCTION public.kx_left(s text, n integer) RETURNS text LANGUAGE sql
IMMUTABLE PARALLEL SAFE AS $f$
SELECT public.kx_raise(CASE WHEN n < 0 THEN 'LEFT işlevine geçersiz uzunluk verildi.' END, left(s, n))
$f$
;;

CREATE OR REPLACE FUNCTION public.kx_right(s text, n integer) RETURNS text LANGUAGE sql
IMMUTABLE PARALLEL SAFE AS $f$
SELECT public.kx_raise(CASE WHEN n < 0 THEN 'RIGHT işlevine geçersiz uzunluk verildi.' END, right(s, n))
$f$
;;

-- Numbers and dates as the string functions see them: a double at 15 digits, a date in CONVERT's
-- style 0.
CREATE OR REPLACE FUNCTION public.kx_text(v integer) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$
SELECT CAST(v AS text)
$f$
;;

CREATE OR REPLACE FUNCTION public.kx_text(v bigint) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$
SELECT CAST(v AS text)
$f$
;;

CREATE OR REPLACE FUNCTION public.kx_text(v numeric) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$
SELECT CAST(v AS text)
$f$
;;

CREATE OR REPLACE FUNCTION public.kx_text(v double precision)
RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$
SELECT CAST(CAST(v AS numeric) AS text)
$f$
;;

CREATE OR REPLACE FUNCTION public.kx_text(v timestamp) RETURNS text LANGUAGE sql STABLE PARALLEL SAFE AS $f$
SELECT public.kx_datestyle(v, 0)
$f$
;;

-- The string functions take numbers and dates as their text, as in SQL Server.
CREATE OR REPLACE FUNCTION public.ltrim(v integer) RETURNS text LANGUAGE sql STABLE PARALLEL SAFE AS $f$
SELECT ltrim(public.kx_text(v))
$f$
;;

CREATE OR REPLACE FUNCTION public.rtrim(v integer) RETURNS text LANGUAGE sql STABLE PARALLEL SAFE AS $f$
SELECT rtrim(public.kx_text(v))
$f$
;;

CREATE OR REPLACE FUNCTION public.reverse(v integer) RETURNS text LANGUAGE sql STABLE PARALLEL SAFE AS $f$
SELECT reverse(public.kx_text(v))
$f$
;;

CREATE OR REPLACE FUNCTION public.len(v integer) RETURNS integer LANGUAGE sql STABLE PARALLEL SAFE AS $f$
SELECT public.len(public.kx_text(v))
$f$
;;

CREATE OR REPLACE FUNCTION public.kx_left(v integer, n integer)
RETURNS text LANGUAGE sql STABLE PARALLEL SAFE AS $f$
SELECT public.kx_left(public.kx_text(v), n)
$f$
;;

CREATE OR REPLACE FUNCTION public.kx_right(v integer, n integer)
RETURNS text LANGUAGE sql STABLE PARALLEL SAFE AS $f$
SELECT public.kx_right(public.kx_text(v), n)
$f$
;;

CREATE OR REPLACE FUNCTION public.ltrim(v bigint) RETURNS text LANGUAGE sql STABLE PARALLEL SAFE AS $f$
SELECT ltrim(public.kx_text(v))
$f$
;;

CREATE OR REPLACE FUNCTION public.rtrim(v bigint) RETURNS text LANGUAGE sql STABLE PARALLEL SAFE AS $f$
SELECT rtrim(public.kx_text(v))
$f$
;;

CREATE OR REPLACE FUNCTION public.reverse(v bigint) RETURNS text LANGUAGE sql STABLE PARALLEL SAFE AS $f$
SELECT reverse(public.kx_text(v))
$f$
;;

CREATE OR REPLACE FUNCTION public.len(v bigint) RETURNS integer LANGUAGE sql STABLE PARALLEL SAFE AS $f$
SELECT public.len(public.kx_text(v))
$f$
;;

CREATE OR REPLACE FUNCTION public.kx_left(v bigint, n integer)
RETURNS text LANGUAGE sql STABLE PARALLEL SAFE AS $f$
SELECT public.kx_left(public.kx_text(v), n)
$f$
;;

CREATE OR REPLACE FUNCTION public.kx_right(v bigint, n integer)
RETURNS text LANGUAGE sql STABLE PARALLEL SAFE AS $f$
SELECT public.kx_right(public.kx_text(v), n)
$f$
;;

CREATE OR REPLACE FUNCTION public.ltrim(v numeric) RETURNS text LANGUAGE sql STABLE PARALLEL SAFE AS $f$
SELECT ltrim(public.kx_text(v))
$f$
;;

CREATE OR REPLACE FUNCTION public.rtrim(v numeric) RETURNS text LANGUAGE sql STABLE PARALLEL SAFE AS $f$
SELECT rtrim(public.kx_text(v))
$f$
;;

CREATE OR REPLACE FUNCTION public.reverse(v numeric) RETURNS text LANGUAGE sql STABLE PARALLEL SAFE AS $f$
SELECT reverse(public.kx_text(v))
$f$
;;

CREATE OR REPLACE FUNCTION public.len(v numeric) RETURNS integer LANGUAGE sql STABLE PARALLEL SAFE AS $f$
SELECT public.len(public.kx_text(v))
$f$
;;

CREATE OR REPLACE FUNCTION public.kx_left(v numeric, n integer)
RETURNS text LANGUAGE sql STABLE PARALLEL SAFE AS $f$
SELECT public.kx_left(public.kx_text(v), n)
$f$
;;

CREATE OR REPLACE FUNCTION public.kx_right(v numeric, n integer)
RETURNS text LANGUAGE sql STABLE PARALLEL SAFE AS $f$
SELECT public.kx_right(public.kx_text(v), n)
$f$
;;

CREATE OR REPLACE FUNCTION public.ltrim(v double precision)
RETURNS text LANGUAGE sql STABLE PARALLEL SAFE AS $f$
SELECT ltrim(public.kx_text(v))
$f$
;;

CREATE OR REPLACE FUNCTION public.rtrim(v double precision)
RETURNS text LANGUAGE sql STABLE PARALLEL SAFE AS $f$
SELECT rtrim(public.kx_text(v))
$f$
;;

CREATE OR REPLACE FUNCTION public.reverse(v double precision)
RETURNS text LANGUAGE sql STABLE PARALLEL SAFE AS $f$
SELECT reverse(public.kx_text(v))
$f$
;;

CREATE OR REPLACE FUNCTION public.len(v double precision)
RETURNS integer LANGUAGE sql STABLE PARALLEL SAFE AS $f$
SELECT public.len(public.kx_text(v))
$f$
;;

CREATE OR REPLACE FUNCTION public.kx_left(v double precision, n integer)
RETURNS text LANGUAGE sql STABLE PARALLEL SAFE AS $f$
SELECT public.kx_left(public.kx_text(v), n)
$f$
;;

CREATE OR REPLACE FUNCTION public.kx_right(v double precision, n integer)
RETURNS text LANGUAGE sql STABLE PARALLEL SAFE AS $f$
SELECT public.kx_right(public.kx_text(v), n)
$f$
;;

CREATE OR REPLACE FUNCTION public.ltrim(v timestamp) RETURNS text LANGUAGE sql STABLE PARALLEL SAFE AS $f$
SELECT ltrim(public.kx_text(v))
$f$
;;

CREATE OR REPLACE FUNCTION public.rtrim(v timestamp) RETURNS text LANGUAGE sql STABLE PARALLEL SAFE AS $f$
SELECT rtrim(public.kx_text(v))
$f$
;;

CREATE OR REPLACE FUNCTION public.reverse(v timestamp) RETURNS text LANGUAGE sql STABLE PARALLEL SAFE AS $f$
SELECT reverse(public.kx_text(v))
$f$
;;

CREATE OR REPLACE FUNCTION public.len(v timestamp) RETURNS integer LANGUAGE sql STABLE PARALLEL SAFE AS $f$
SELECT public.len(public.kx_text(v))
$f$
;;

CREATE OR REPLACE FUNCTION public.kx_left(v timestamp, n integer)
RETURNS text LANGUAGE sql STABLE PARALLEL SAFE AS $f$
SELECT public.kx_left(public.kx_text(v), n)
$f$
;;

CREATE OR REPLACE FUNCTION public.kx_right(v timestamp, n integer)
RETURNS text LANGUAGE sql STABLE PARALLEL SAFE AS $f$
SELECT public.kx_right(public.kx_text(v), n)
$f$
;;
