-- CONVERT (sqlconvert in rewritten statements): target types, date styles and dates read from text.
-- Statements end with a line holding only ';;'. The files run in a fixed order
-- (postgresfunctions.cpp), so each may call the functions of those before it.

-- The target type text, taken apart: its base name in upper case.
CREATE OR REPLACE FUNCTION public.kx_typebase(t text) RETURNS text LANGUAGE sql IMMUTABLE
PARALLEL SAFE AS $f$SELECT upper(substring(t COLLATE "C" FROM '^\s*(\w+)'))$f$
;;

-- The kind of each type CONVERT knows; NULL for any other.
CREATE OR REPLACE FUNCTION public.kx_typekind(t text) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$
SELECT CASE public.kx_typebase(t)
    WHEN 'CHAR' THEN 'fixedchar'
    WHEN 'NCHAR' THEN 'fixedchar'
    WHEN 'VARCHAR' THEN 'char'
    WHEN 'NVARCHAR' THEN 'char'
    WHEN 'TEXT' THEN 'char'
    WHEN 'NTEXT' THEN 'char'
    WHEN 'TINYINT' THEN 'integer'
    WHEN 'SMALLINT' THEN 'integer'
    WHEN 'INT' THEN 'integer'
    WHEN 'INTEGER' THEN 'integer'
    WHEN 'BIGINT' THEN 'integer'
    WHEN 'BIT' THEN 'bit'
    WHEN 'FLOAT' THEN 'float'
    WHEN 'REAL' THEN 'float'
    WHEN 'DECIMAL' THEN 'decimal'
    WHEN 'NUMERIC' THEN 'decimal'
    WHEN 'MONEY' THEN 'decimal'
    WHEN 'SMALLMONEY' THEN 'decimal'
    WHEN 'DATETIME' THEN 'datetime'
    WHEN 'SMALLDATETIME' THEN 'datetime'
    WHEN 'DATETIME2' THEN 'datetime'
    WHEN 'DATE' THEN 'date'
    ELSE NULL
END
$f$
;;

-- Characters of a character type; NULL for an unlimited one. CONVERT's default length is 30.
CREATE OR REPLACE FUNCTION public.kx_charlen(t text) RETURNS integer LANGUAGE sql IMMUTABLE
PARALLEL SAFE AS $f$
SELECT CASE
    WHEN public.kx_typebase(t) IN ('TEXT', 'NTEXT') OR (t COLLATE "C") ~* '\(\s*max\s*\)' THEN NULL
    ELSE coalesce(CAST(substring(t COLLATE "C" FROM '\(\s*(\d+)') AS integer), 30)
END
$f$
;;

-- Precision and scale of a decimal type, with SQL Server's defaults.
CREATE OR REPLACE FUNCTION public.kx_decprec(t text)
RETURNS integer LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$
SELECT CASE public.kx_typebase(t)
    WHEN 'DECIMAL' THEN coalesce(CAST(substring(t COLLATE "C" FROM '\(\s*(\d+)') AS integer), 18)
    WHEN 'NUMERIC' THEN coalesce(CAST(substring(t COLLATE "C" FROM '\(\s*(\d+)') AS integer), 18)
    WHEN 'MONEY' THEN 19
    WHEN 'SMALLMONEY' THEN 10
    ELSE NULL
END
$f$
;;

CREATE OR REPLACE FUNCTION public.kx_decscale(t text)
RETURNS integer LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$
SELECT CASE public.kx_typebase(t)
    WHEN 'DECIMAL' THEN coalesce(CAST(substring(t COLLATE "C" FROM '\(\s*\d+\s*,\s*(\d+)') AS integer), 0)
    WHEN 'NUMERIC' THEN coalesce(CAST(substring(t COLLATE "C" FROM '\(\s*\d+\s*,\s*(\d+)') AS integer), 0)
    WHEN 'MONEY' THEN 4
    WHEN 'SMALLMONEY' THEN 4
    ELSE NULL
END
$f$
;;

-- The range of each integer type.
CREATE OR REPLACE FUNCTION public.kx_intcheck(t text, x numeric) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$
SELECT CASE
    WHEN x < CASE public.kx_typebase(t)
                 WHEN 'TINYINT' THEN 0
                 WHEN 'SMALLINT' THEN -32768
                 WHEN 'INT' THEN -2147483648
                 WHEN 'INTEGER' THEN -2147483648
                 WHEN 'BIGINT' THEN -9223372036854775808
                 ELSE NULL END
      OR x > CASE public.kx_typebase(t)
                 WHEN 'TINYINT' THEN 255
                 WHEN 'SMALLINT' THEN 32767
                 WHEN 'INT' THEN 2147483647
                 WHEN 'INTEGER' THEN 2147483647
                 WHEN 'BIGINT' THEN 9223372036854775807
                 ELSE NULL END
        THEN public.kx_raise(CAST(x AS text) || ' değeri ' || t || ' türüne sığmıyor.', CAST(NULL AS text))
    ELSE CAST(x AS text)
END
$f$
;;

CREATE OR REPLACE FUNCTION public.kx_deccheck(t text, x numeric) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$
SELECT CASE
    WHEN abs(x) >= power(CAST(10 AS numeric), public.kx_decprec(t) - public.kx_decscale(t))
        THEN public.kx_raise(CAST(x AS text) || ' değeri ' || t || ' türüne sığmıyor.', CAST(NULL AS text))
    ELSE CAST(x AS text)
END
$f$
;;

-- Character results: CHAR pads to its length, the others cut. `v` is used once so that the planner
-- still inlines this when `v` is an expression.
CREATE OR REPLACE FUNCTION public.kx_fitchar(t text, v text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$
SELECT left(v || CASE public.kx_typekind(t)
                     WHEN 'fixedchar' THEN repeat(' ', public.kx_charlen(t))
                     ELSE '' END,
            coalesce(public.kx_charlen(t), 2147483647))
$f$
;;

-- The storage form, always with milliseconds.
CREATE OR REPLACE FUNCTION public.kx_storage(d timestamp) RETURNS text LANGUAGE sql STABLE
PARALLEL SAFE AS $f$
SELECT to_char(d, 'YYYY-MM-DD HH24:MI:SS.MS')
$f$
;;

-- SQL Server's default text, 'Dec 14 2026 12:00AM', or with seconds and milliseconds: day and hour
-- padded with a blank, English month names.
CREATE OR REPLACE FUNCTION public.kx_defaulttext(d timestamp, long boolean) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $f$
SELECT to_char(d, 'Mon') || ' ' || lpad(to_char(d, 'FMDD'), 2) || ' ' || to_char(d, 'YYYY') || ' '
       || lpad(to_char(d, 'FMHH12'), 2) || to_char(d, CASE WHEN long THEN ':MI:SS:MS' ELSE ':MI' END)
       || to_char(d, 'AM')
$f$
;;

-- SQL Server's range of each date type: datetime from 1753, smalldatetime from 1900 to 2079-06-06,
-- the others from year 1; none beyond 9999.
CREATE OR REPLACE FUNCTION public.kx_daterange(t text, d timestamp) RETURNS timestamp
LANGUAGE sql STABLE PARALLEL SAFE AS $f$
SELECT CASE
    WHEN d < CASE public.kx_typebase(t) WHEN 'DATETIME' THEN TIMESTAMP '1753-01-01'
                                         WHEN 'SMALLDATETIME' THEN TIMESTAMP '1900-01-01'
                                         ELSE TIMESTAMP '0001-01-01' END
      OR d >= CASE public.kx_typebase(t) WHEN 'SMALLDATETIME' THEN TIMESTAMP '2079-06-07'
                                          ELSE TIMESTAMP '10000-01-01' END
        THEN public.kx_raise('''' || public.kx_storage(d) || ''' değeri ' || t || ' türünün aralığı dışında.',
                             CAST(NULL AS timestamp))
    ELSE d
END
$f$
;;

-- CONVERT styles from a date to text: the same styles as FormatDate in sqlfunctions.cpp. 0, 100, 9
-- and 109 are SQL Server's default text.
CREATE OR REPLACE FUNCTION public.kx_datestyle(d timestamp, style integer) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $f$
SELECT CASE
    WHEN d IS NULL THEN NULL
    WHEN coalesce(style, 0) = 0 THEN public.kx_defaulttext(d, false)
    ELSE CASE style
        WHEN 0 THEN public.kx_defaulttext(d, false)
        WHEN 100 THEN public.kx_defaulttext(d, false)
        WHEN 9 THEN public.kx_defaulttext(d, true)
        WHEN 109 THEN public.kx_defaulttext(d, true)
        WHEN 1 THEN to_char(d, 'MM/DD/YY')
        WHEN 101 THEN to_char(d, 'MM/DD/YYYY')
        WHEN 2 THEN to_char(d, 'YY.MM.DD')
        WHEN 102 THEN to_char(d, 'YYYY.MM.DD')
        WHEN 3 THEN to_char(d, 'DD/MM/YY')
        WHEN 103 THEN to_char(d, 'DD/MM/YYYY')
        WHEN 4 THEN to_char(d, 'DD.MM.YY')
        WHEN 104 THEN to_char(d, 'DD.MM.YYYY')
        WHEN 5 THEN to_char(d, 'DD-MM-YY')
        WHEN 105 THEN to_char(d, 'DD-MM-YYYY')
        WHEN 8 THEN to_char(d, 'HH24:MI:SS')
        WHEN 24 THEN to_char(d, 'HH24:MI:SS')
        WHEN 108 THEN to_char(d, 'HH24:MI:SS')
        WHEN 10 THEN to_char(d, 'MM-DD-YY')
        WHEN 110 THEN to_char(d, 'MM-DD-YYYY')
        WHEN 11 THEN to_char(d, 'YY/MM/DD')
        WHEN 111 THEN to_char(d, 'YYYY/MM/DD')
        WHEN 12 THEN to_char(d, 'YYMMDD')
        WHEN 112 THEN to_char(d, 'YYYYMMDD')
        WHEN 14 THEN to_char(d, 'HH24:MI:SS:MS')
        WHEN 114 THEN to_char(d, 'HH24:MI:SS:MS')
        WHEN 20 THEN to_char(d, 'YYYY-MM-DD HH24:MI:SS')
        WHEN 120 THEN to_char(d, 'YYYY-MM-DD HH24:MI:SS')
        WHEN 21 THEN to_char(d, 'YYYY-MM-DD HH24:MI:SS.MS')
        WHEN 25 THEN to_char(d, 'YYYY-MM-DD HH24:MI:SS.MS')
        WHEN 121 THEN to_char(d, 'YYYY-MM-DD HH24:MI:SS.MS')
        WHEN 23 THEN to_char(d, 'YYYY-MM-DD')
        ELSE public.kx_raise('Desteklenmeyen tarih stili: ' || style, CAST(NULL AS text))
    END
END
$f$
;;

-- An ISO date, with an optional time.
CREATE OR REPLACE FUNCTION public.kx_isodate(v text) RETURNS boolean LANGUAGE sql IMMUTABLE
PARALLEL SAFE AS $f$SELECT (v COLLATE "C") ~ '^\s*(\d{4})-(\d{1,2})-(\d{1,2})(?:(?:\s+|T)(\d{1,2}):(\d{2})(?::(\d{2})(?:\.(\d{1,9}))?)?(?:\s*(?:Z|[+-]\d{2}(?::?\d{2})?))?)?\s*$'$f$
;;

-- CONVERT always returns text here; the rewriter casts it back for numeric and date targets.
CREATE OR REPLACE FUNCTION public.sqlconvert(t text, v timestamp, style integer DEFAULT NULL)
RETURNS text LANGUAGE sql STABLE PARALLEL SAFE AS $f$
SELECT CASE public.kx_typekind(t)
    WHEN 'char' THEN public.kx_fitchar(t, public.kx_datestyle(v, style))
    WHEN 'fixedchar' THEN public.kx_fitchar(t, public.kx_datestyle(v, style))
    WHEN 'datetime' THEN public.kx_storage(public.kx_daterange(t, v))
    WHEN 'date' THEN public.kx_storage(date_trunc('day', v))
    WHEN 'integer' THEN public.kx_raise('Tarih ' || t || ' türüne çevrilemez.', CAST(NULL AS text))
    WHEN 'bit' THEN public.kx_raise('Tarih ' || t || ' türüne çevrilemez.', CAST(NULL AS text))
    WHEN 'float' THEN public.kx_raise('Tarih ' || t || ' türüne çevrilemez.', CAST(NULL AS text))
    WHEN 'decimal' THEN public.kx_raise('Tarih ' || t || ' türüne çevrilemez.', CAST(NULL AS text))
    ELSE public.kx_raise('Desteklenmeyen veri türü: ' || coalesce(t, 'NULL'), CAST(NULL AS text))
END
$f$
;;

-- Text holding a number or a date; an ISO date is formatted by the style, any other text ignores
-- it. kx_isodate has checked the form, so a plain cast reads it.
CREATE OR REPLACE FUNCTION public.sqlconvert(t text, v text, style integer DEFAULT NULL)
RETURNS text LANGUAGE sql STABLE PARALLEL SAFE AS $f$
SELECT CASE public.kx_typekind(t)
    WHEN 'char' THEN public.kx_fitchar(t, CASE WHEN coalesce(style, 0) <> 0 AND public.kx_isodate(v)
        THEN public.kx_datestyle(CAST(v AS timestamp), style) ELSE v END)
    WHEN 'fixedchar' THEN public.kx_fitchar(t, CASE WHEN coalesce(style, 0) <> 0 AND public.kx_isodate(v)
        THEN public.kx_datestyle(CAST(v AS timestamp), style) ELSE v END)
    WHEN 'integer' THEN public.kx_intcheck(t,
        CASE WHEN length(btrim(v)) = 0 THEN 0 ELSE CAST(CAST(btrim(v) AS bigint) AS numeric) END)
    WHEN 'bit' THEN CASE
        WHEN v IS NULL THEN NULL
        WHEN lower(btrim(v COLLATE "C")) = 'true' THEN '1'
        WHEN lower(btrim(v COLLATE "C")) = 'false' THEN '0'
        WHEN length(btrim(v)) = 0 THEN '0'
        WHEN CAST(btrim(v) AS double precision) <> 0 THEN '1'
        ELSE '0' END
    WHEN 'float' THEN CAST(CASE WHEN length(btrim(v)) = 0 THEN 0
                                ELSE CAST(btrim(v) AS double precision) END AS text)
    WHEN 'decimal' THEN public.kx_deccheck(t, round(CAST(btrim(v) AS numeric), public.kx_decscale(t)))
    WHEN 'datetime' THEN public.kx_storage(public.kx_daterange(t, public.kx_textdate(v, style)))
    WHEN 'date' THEN public.kx_storage(public.kx_daterange(t, date_trunc('day', public.kx_textdate(v, style))))
    ELSE public.kx_raise('Desteklenmeyen veri türü: ' || coalesce(t, 'NULL'), CAST(NULL AS text))
END
$f$
;;

-- Numbers: a number becomes a date as days from 1900-01-01.
CREATE OR REPLACE FUNCTION public.sqlconvert(t text, v numeric, style integer DEFAULT NULL)
RETURNS text LANGUAGE sql STABLE PARALLEL SAFE AS $f$
SELECT CASE public.kx_typekind(t)
    WHEN 'char' THEN public.kx_fitchar(t, CAST(v AS text))
    WHEN 'fixedchar' THEN public.kx_fitchar(t, CAST(v AS text))
    WHEN 'integer' THEN public.kx_intcheck(t, trunc(v))
    WHEN 'bit' THEN CASE WHEN v IS NULL THEN NULL WHEN v <> 0 THEN '1' ELSE '0' END
    WHEN 'float' THEN CAST(CAST(v AS double precision) AS text)
    WHEN 'decimal' THEN public.kx_deccheck(t, round(v, public.kx_decscale(t)))
    WHEN 'datetime' THEN public.kx_storage(public.kx_daterange(t,
        TIMESTAMP '1900-01-01' + CAST(v AS double precision) * INTERVAL '1 day'))
    WHEN 'date' THEN public.kx_storage(date_trunc('day',
        TIMESTAMP '1900-01-01' + CAST(v AS double precision) * INTERVAL '1 day'))
    ELSE public.kx_raise('Desteklenmeyen veri türü: ' || coalesce(t, 'NULL'), CAST(NULL AS text))
END
$f$
;;

-- A time of day becomes text as PostgreSQL writes it; it is no date or number.
CREATE OR REPLACE FUNCTION public.sqlconvert(t text, v time, style integer DEFAULT NULL)
RETURNS text LANGUAGE sql STABLE PARALLEL SAFE AS $f$
SELECT CASE public.kx_typekind(t)
    WHEN 'char' THEN public.kx_fitchar(t, CAST(v AS text))
    WHEN 'fixedchar' THEN public.kx_fitchar(t, CAST(v AS text))
    ELSE public.kx_raise('Saat ' || t || ' türüne çevrilemez.', CAST(NULL AS text))
END
$f$
;;

-- Other numeric types go through numeric; a double is taken at 15 digits there.
CREATE OR REPLACE FUNCTION public.sqlconvert(t text, v integer, style integer DEFAULT NULL)
RETURNS text LANGUAGE sql STABLE PARALLEL SAFE AS $f$
SELECT public.sqlconvert(t, CAST(v AS numeric), style)
$f$
;;

CREATE OR REPLACE FUNCTION public.sqlconvert(t text, v bigint, style integer DEFAULT NULL)
RETURNS text LANGUAGE sql STABLE PARALLEL SAFE AS $f$
SELECT public.sqlconvert(t, CAST(v AS numeric), style)
$f$
;;

CREATE OR REPLACE FUNCTION public.sqlconvert(t text, v double precision, style integer DEFAULT NULL)
RETURNS text LANGUAGE sql STABLE PARALLEL SAFE AS $f$
SELECT public.sqlconvert(t, CAST(v AS numeric), style)
$f$
;;

-- A float as SQL Server writes it: style 0 at most 6 significant digits, scientific beyond
-- that range; style 1 and 2 always scientific with 8 and 16 digits. The exponent has three
-- digits. Other styles are refused.
CREATE OR REPLACE FUNCTION public.kx_floatexp(m text) RETURNS text LANGUAGE sql IMMUTABLE
PARALLEL SAFE AS $f$
SELECT substring(m COLLATE "C" FROM '^(.*e[+-])') || lpad(substring(m COLLATE "C" FROM 'e[+-](\d+)$'), 3, '0')
$f$
;;

CREATE OR REPLACE FUNCTION public.kx_floattext(v double precision, style integer) RETURNS text
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $f$
DECLARE
    m text;
    x integer;
BEGIN
    IF v IS NULL THEN
        RETURN NULL;
    END IF;
    IF coalesce(style, 0) = 1 THEN
        RETURN public.kx_floatexp(btrim(to_char(v, '9.9999999EEEE')));
    ELSIF style = 2 THEN
        RETURN public.kx_floatexp(btrim(to_char(v, '9.999999999999999EEEE')));
    ELSIF coalesce(style, 0) <> 0 THEN
        RAISE EXCEPTION '% biçimi float için tanımlı değil.', style;
    END IF;
    IF v = 0 THEN
        RETURN '0';
    END IF;
    -- Six significant digits decide the exponent, as C's %g does.
    m := btrim(to_char(v, '9.99999EEEE'));
    x := CAST(substring(m COLLATE "C" FROM 'e([+-]\d+)$') AS integer);
    IF x < -4 OR x >= 6 THEN
        m := substring(m COLLATE "C" FROM '^(.*)e');
        IF position('.' IN m) > 0 THEN
            m := rtrim(rtrim(m, '0'), '.');
        END IF;
        RETURN m || 'e' || CASE WHEN x < 0 THEN '-' ELSE '+' END || lpad(CAST(abs(x) AS text), 3, '0');
    END IF;
    m := CAST(round(CAST(v AS numeric), 5 - x) AS text);
    IF position('.' IN m) > 0 THEN
        m := rtrim(rtrim(m, '0'), '.');
    END IF;
    RETURN m;
END
$f$
;;

-- A number with its type's digits after the point (scale >= 0), or as a float (scale -1);
-- the rewriter passes the scale when it knows the operand's type.
CREATE OR REPLACE FUNCTION public.sqlconvert(t text, v numeric, style integer, scale integer)
RETURNS text LANGUAGE sql STABLE PARALLEL SAFE AS $f$
SELECT CASE
    WHEN scale IS NULL OR public.kx_typekind(t) NOT IN ('char', 'fixedchar') THEN public.sqlconvert(t, v, style)
    WHEN scale < 0 THEN public.kx_fitchar(t, public.kx_floattext(CAST(v AS double precision), style))
    ELSE public.kx_fitchar(t, CAST(round(v, scale) AS text))
END
$f$
;;

CREATE OR REPLACE FUNCTION public.sqlconvert(t text, v double precision, style integer, scale integer)
RETURNS text LANGUAGE sql STABLE PARALLEL SAFE AS $f$
SELECT CASE
    WHEN scale IS NULL OR public.kx_typekind(t) NOT IN ('char', 'fixedchar') THEN public.sqlconvert(t, v, style)
    WHEN scale < 0 THEN public.kx_fitchar(t, public.kx_floattext(v, style))
    ELSE public.kx_fitchar(t, CAST(round(CAST(v AS numeric), scale) AS text))
END
$f$
;;

CREATE OR REPLACE FUNCTION public.sqlconvert(t text, v integer, style integer, scale integer)
RETURNS text LANGUAGE sql STABLE PARALLEL SAFE AS $f$
SELECT public.sqlconvert(t, CAST(v AS numeric), style, scale)
$f$
;;

CREATE OR REPLACE FUNCTION public.sqlconvert(t text, v bigint, style integer, scale integer)
RETURNS text LANGUAGE sql STABLE PARALLEL SAFE AS $f$
SELECT public.sqlconvert(t, CAST(v AS numeric), style, scale)
$f$
;;
