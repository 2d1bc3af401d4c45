-- DATEADD, DATEDIFF, DATEPART, YEAR, MONTH and DAY, and date texts read as SQL Server reads them.
-- Statements end with a line holding only ';;'. The files run in a fixed order
-- (postgresfunctions.cpp), so each may call the functions of those before it.

-- Date texts are read by the same patterns as ParseDateTime in sqlfunctions.cpp, so that both
-- backends read the same texts: change both together.

-- The time after a date, or alone. Six groups: hour, minute, second, the fraction's separator, the
-- fraction, AM or PM. A zone offset is accepted and ignored: the wall-clock time counts.
CREATE OR REPLACE FUNCTION public.kx_timepattern() RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$
SELECT '(\d{1,2})(?::(\d{2})(?::(\d{2})(?:([.:])(\d{1,9}))?)?)?\s*([AaPp][Mm])?(?:\s*(?:Z|[+-]\d{2}(?::?\d{2})?))?'
$f$
;;

-- The date-time of a matched text. `parts` gives the order of the date's groups (y, m, d; M for a
-- month's name; empty for a time alone, on 1900-01-01); the time's groups follow. NULL when nothing
-- matched, '-infinity' when the text matched but holds no date or time: 2021-02-30, 13PM, an hour
-- alone without AM or PM. Two-digit years 00-49 are 2000-2049. After a colon the fraction counts
-- milliseconds. PL/pgSQL, so that the match is not repeated for each of its groups.
CREATE OR REPLACE FUNCTION public.kx_datefrom(m text[], parts text) RETURNS timestamp
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $f$
DECLARE
    n integer := length(parts);
    y integer := 1900;
    mo integer := 1;
    d integer := 1;
    h integer;
    mi integer;
    s integer;
    ms integer := 0;
BEGIN
    IF m IS NULL THEN
        RETURN NULL;
    END IF;
    IF strpos(parts, 'y') > 0 THEN
        y := CAST(m[strpos(parts, 'y')] AS integer);
        IF length(m[strpos(parts, 'y')]) <= 2 THEN
            y := y + CASE WHEN y < 50 THEN 2000 ELSE 1900 END;
        END IF;
    END IF;
    IF strpos(parts, 'M') > 0 THEN
        mo := position(lower(m[strpos(parts, 'M')]) IN 'janfebmaraprmayjunjulaugsepoctnovdec');
        mo := CASE WHEN mo % 3 = 1 THEN (mo + 2) / 3 ELSE 0 END;
    ELSIF strpos(parts, 'm') > 0 THEN
        mo := CAST(m[strpos(parts, 'm')] AS integer);
    END IF;
    IF strpos(parts, 'd') > 0 THEN
        d := CAST(m[strpos(parts, 'd')] AS integer);
    END IF;
    h := coalesce(CAST(m[n + 1] AS integer), 0);
    mi := coalesce(CAST(m[n + 2] AS integer), 0);
    s := coalesce(CAST(m[n + 3] AS integer), 0);
    IF m[n + 6] IS NOT NULL THEN
        IF h > 12 THEN
            RETURN '-infinity';
        END IF;
        h := h % 12 + CASE WHEN upper(m[n + 6]) = 'PM' THEN 12 ELSE 0 END;
    ELSIF m[n + 1] IS NOT NULL AND m[n + 2] IS NULL THEN
        RETURN '-infinity';
    END IF;
    IF m[n + 4] = ':' THEN
        IF length(m[n + 5]) > 3 THEN
            RETURN '-infinity';
        END IF;
        ms := CAST(m[n + 5] AS integer);
    ELSIF m[n + 5] IS NOT NULL THEN
        ms := CAST(rpad(left(m[n + 5], 3), 3, '0') AS integer);
    END IF;
    IF y < 1 OR mo < 1 OR mo > 12 OR d < 1 OR d > extract(day FROM make_date(y, mo, 1) + INTERVAL '1 month - 1 day')
       OR h > 23 OR mi > 59 OR s > 59 THEN
        RETURN '-infinity';
    END IF;
    RETURN make_timestamp(y, mo, d, h, mi, s + ms / 1000.0);
END
$f$
;;

-- A date text read by one pattern of its date part (`parts` as for kx_datefrom), with an optional
-- time after a blank or a T; an empty `parts` reads a time alone.
CREATE OR REPLACE FUNCTION public.kx_readdate(v text, pattern text, parts text) RETURNS timestamp
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$
SELECT public.kx_datefrom(regexp_match(v COLLATE "C",
    CASE WHEN parts = '' THEN '^\s*' || public.kx_timepattern() || '\s*$'
         ELSE '^\s*' || pattern || '(?:(?:\s+|T)' || public.kx_timepattern() || ')?\s*$' END), parts)
$f$
;;

-- Text in a CONVERT style (NULL or 0: none) to a timestamp. Without a style the order is SQL
-- Server's under us_english: a four-digit year first is year, month, day; otherwise month, day,
-- year; then SQL Server's default text ('Dec 14 2026 12:00AM'), then a time alone.
CREATE OR REPLACE FUNCTION public.kx_parse_datetime(v text, style integer) RETURNS timestamp
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $f$
DECLARE
    k integer := CASE WHEN style IN (20, 21, 23, 25, 120, 121, 126) THEN 0 ELSE coalesce(style, 0) END;
    f text[];
    r timestamp;
    known boolean := false;
BEGIN
    IF v IS NULL THEN
        RETURN NULL;
    END IF;
    IF btrim(v COLLATE "C") = '' THEN
        RETURN TIMESTAMP '1900-01-01';
    END IF;
    -- Each format: the style that reads it, the date's pattern, the order of its groups.
    FOREACH f SLICE 1 IN ARRAY ARRAY[
        ['0', '(\d{4})-(\d{1,2})-(\d{1,2})', 'ymd'],
        ['0', '(\d{4})(\d{2})(\d{2})', 'ymd'],
        ['0', '(\d{4})/(\d{1,2})/(\d{1,2})', 'ymd'],
        ['0', '(\d{4})\.(\d{1,2})\.(\d{1,2})', 'ymd'],
        ['0', '(\d{2})(\d{2})(\d{2})', 'ymd'],
        ['0', '(\d{4})', 'y'],
        ['0', '(\d{1,2})/(\d{1,2})/(\d{4}|\d{2})', 'mdy'],
        ['0', '(\d{1,2})-(\d{1,2})-(\d{4}|\d{2})', 'mdy'],
        ['0', '(\d{1,2})\.(\d{1,2})\.(\d{4}|\d{2})', 'mdy'],
        ['0', '([A-Za-z]{3})[A-Za-z]*\s+(\d{1,2}),?\s+(\d{4})', 'Mdy'],
        ['0', '', ''],
        ['9', '([A-Za-z]{3})[A-Za-z]*\s+(\d{1,2}),?\s+(\d{4})', 'Mdy'],
        ['100', '([A-Za-z]{3})[A-Za-z]*\s+(\d{1,2}),?\s+(\d{4})', 'Mdy'],
        ['109', '([A-Za-z]{3})[A-Za-z]*\s+(\d{1,2}),?\s+(\d{4})', 'Mdy'],
        ['8', '', ''],
        ['24', '', ''],
        ['108', '', ''],
        ['101', '(\d{1,2})/(\d{1,2})/(\d{4})', 'mdy'],
        ['102', '(\d{4})\.(\d{1,2})\.(\d{1,2})', 'ymd'],
        ['103', '(\d{1,2})/(\d{1,2})/(\d{4})', 'dmy'],
        ['104', '(\d{1,2})\.(\d{1,2})\.(\d{4})', 'dmy'],
        ['105', '(\d{1,2})-(\d{1,2})-(\d{4})', 'dmy'],
        ['110', '(\d{1,2})-(\d{1,2})-(\d{4})', 'mdy'],
        ['111', '(\d{4})/(\d{1,2})/(\d{1,2})', 'ymd'],
        ['112', '(\d{4})(\d{2})(\d{2})', 'ymd']
    ] LOOP
        IF CAST(f[1] AS integer) = k THEN
            known := true;
            r := public.kx_readdate(v, f[2], f[3]);
            EXIT WHEN r IS NOT NULL;
        END IF;
    END LOOP;
    IF NOT known THEN
        RAISE EXCEPTION 'Desteklenmeyen tarih stili: %', style USING ERRCODE = '22023';
    END IF;
    IF r IS NULL OR r = '-infinity' THEN
        RAISE EXCEPTION '''%'' tarihe çevrilemedi.', v USING ERRCODE = '22007';
    END IF;
    RETURN r;
END
$f$
;;

-- The stored form itself (a day up to the 28th; later days may not exist) is read by a cast, which
-- the planner can inline.
CREATE OR REPLACE FUNCTION public.kx_textdate(v text, style integer) RETURNS timestamp
LANGUAGE sql STABLE PARALLEL SAFE AS $f$
SELECT CASE WHEN coalesce(style, 0) IN (0, 20, 21, 23, 25, 120, 121, 126)
                 AND (v COLLATE "C") ~ '^(?!0000)\d{4}-(0[1-9]|1[0-2])-(0[1-9]|1\d|2[0-8])( ([01]\d|2[0-3]):[0-5]\d:[0-5]\d(\.\d{3})?)?$'
            THEN CAST(v AS timestamp)
            ELSE public.kx_parse_datetime(v, style) END
$f$
;;

-- DATEADD/DATEDIFF part names and SQL Server's abbreviations, as the SQLite functions know them.
-- dayofyear and weekday add and count days, as in SQL Server.
CREATE OR REPLACE FUNCTION public.kx_datepart(part text)
RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$
SELECT CASE lower(part)
    WHEN 'year' THEN 'year'
    WHEN 'yy' THEN 'year'
    WHEN 'yyyy' THEN 'year'
    WHEN 'quarter' THEN 'quarter'
    WHEN 'qq' THEN 'quarter'
    WHEN 'q' THEN 'quarter'
    WHEN 'month' THEN 'month'
    WHEN 'mm' THEN 'month'
    WHEN 'm' THEN 'month'
    WHEN 'dayofyear' THEN 'day'
    WHEN 'dy' THEN 'day'
    WHEN 'y' THEN 'day'
    WHEN 'day' THEN 'day'
    WHEN 'dd' THEN 'day'
    WHEN 'd' THEN 'day'
    WHEN 'weekday' THEN 'day'
    WHEN 'dw' THEN 'day'
    WHEN 'w' THEN 'day'
    WHEN 'week' THEN 'week'
    WHEN 'wk' THEN 'week'
    WHEN 'ww' THEN 'week'
    WHEN 'hour' THEN 'hour'
    WHEN 'hh' THEN 'hour'
    WHEN 'minute' THEN 'minute'
    WHEN 'mi' THEN 'minute'
    WHEN 'n' THEN 'minute'
    WHEN 'second' THEN 'second'
    WHEN 'ss' THEN 'second'
    WHEN 's' THEN 'second'
    WHEN 'millisecond' THEN 'millisecond'
    WHEN 'ms' THEN 'millisecond'
END
$f$
;;

-- The dates here are datetime values, which hold the years 1753 to 9999.
CREATE OR REPLACE FUNCTION public.kx_inrange(d timestamp) RETURNS timestamp LANGUAGE sql
IMMUTABLE PARALLEL SAFE AS $f$
SELECT CASE WHEN d < TIMESTAMP '1753-01-01' OR d >= TIMESTAMP '10000-01-01'
            THEN public.kx_raise('DATEADD sonucu tarih aralığının dışında: ' || CAST(d AS text),
                                 CAST(NULL AS timestamp))
            ELSE d END
$f$
;;

CREATE OR REPLACE FUNCTION public.dateadd(part text, n double precision, d timestamp)
RETURNS timestamp LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$
SELECT public.kx_inrange(CASE public.kx_datepart(part)
    WHEN 'year' THEN d + make_interval(years => CAST(trunc(n) AS integer))
    WHEN 'quarter' THEN d + make_interval(months => 3 * CAST(trunc(n) AS integer))
    WHEN 'month' THEN d + make_interval(months => CAST(trunc(n) AS integer))
    WHEN 'day' THEN d + make_interval(days => CAST(trunc(n) AS integer))
    WHEN 'week' THEN d + make_interval(weeks => CAST(trunc(n) AS integer))
    WHEN 'hour' THEN d + make_interval(hours => CAST(trunc(n) AS integer))
    WHEN 'minute' THEN d + make_interval(mins => CAST(trunc(n) AS integer))
    WHEN 'second' THEN d + make_interval(secs => trunc(n))
    WHEN 'millisecond' THEN d + make_interval(secs => trunc(n) / 1000)
    ELSE public.kx_raise('Geçersiz tarih bölümü: ' || part, CAST(NULL AS timestamp))
END)
$f$
;;

CREATE OR REPLACE FUNCTION public.dateadd(part text, n double precision, d text)
RETURNS timestamp LANGUAGE sql STABLE PARALLEL SAFE AS $f$
SELECT public.dateadd(part, n, public.kx_textdate(d, 0))
$f$
;;

-- Boundaries crossed, counted on the wall-clock value: the epoch of a timestamp without time zone
-- is free of daylight-saving jumps. 2000-01-02 is a Sunday.
CREATE OR REPLACE FUNCTION public.datediff(part text, a timestamp, b timestamp)
RETURNS integer LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$
SELECT CAST(CASE public.kx_datepart(part)
    WHEN 'year' THEN extract(year FROM b) - extract(year FROM a)
    WHEN 'quarter' THEN (extract(year FROM b) * 4 + extract(quarter FROM b))
                        - (extract(year FROM a) * 4 + extract(quarter FROM a))
    WHEN 'month' THEN (extract(year FROM b) * 12 + extract(month FROM b))
                      - (extract(year FROM a) * 12 + extract(month FROM a))
    WHEN 'day' THEN CAST(b AS date) - CAST(a AS date)
    WHEN 'week' THEN floor((CAST(b AS date) - DATE '2000-01-02') / 7.0)
                     - floor((CAST(a AS date) - DATE '2000-01-02') / 7.0)
    WHEN 'hour' THEN floor(extract(epoch FROM b) / 3600) - floor(extract(epoch FROM a) / 3600)
    WHEN 'minute' THEN floor(extract(epoch FROM b) / 60) - floor(extract(epoch FROM a) / 60)
    WHEN 'second' THEN floor(extract(epoch FROM b)) - floor(extract(epoch FROM a))
    WHEN 'millisecond' THEN floor(extract(epoch FROM b) * 1000) - floor(extract(epoch FROM a) * 1000)
    ELSE public.kx_raise('Geçersiz tarih bölümü: ' || part, CAST(NULL AS numeric))
END AS integer)
$f$
;;

CREATE OR REPLACE FUNCTION public.datediff(part text, a text, b text)
RETURNS integer LANGUAGE sql STABLE PARALLEL SAFE AS $f$
SELECT public.datediff(part, public.kx_textdate(a, 0), public.kx_textdate(b, 0))
$f$
;;

CREATE OR REPLACE FUNCTION public.year(d timestamp)
RETURNS integer LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$
SELECT CAST(extract(year FROM d) AS integer)
$f$
;;

CREATE OR REPLACE FUNCTION public.year(d text) RETURNS integer LANGUAGE sql STABLE PARALLEL SAFE AS $f$
SELECT public.year(public.kx_textdate(d, 0))
$f$
;;

CREATE OR REPLACE FUNCTION public.month(d timestamp)
RETURNS integer LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$
SELECT CAST(extract(month FROM d) AS integer)
$f$
;;

CREATE OR REPLACE FUNCTION public.month(d text) RETURNS integer LANGUAGE sql STABLE PARALLEL SAFE AS $f$
SELECT public.month(public.kx_textdate(d, 0))
$f$
;;

CREATE OR REPLACE FUNCTION public.day(d timestamp) RETURNS integer LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$
SELECT CAST(extract(day FROM d) AS integer)
$f$
;;

CREATE OR REPLACE FUNCTION public.day(d text) RETURNS integer LANGUAGE sql STABLE PARALLEL SAFE AS $f$
SELECT public.day(public.kx_textdate(d, 0))
$f$
;;

-- DATEPART of the parts without a function of their own, named in full as the rewriter passes them.
-- Weeks start on Monday, as for a Turkish login (DATEFIRST 1): weekday 1 is Monday, and week 1 is
-- the one holding January 1st. As DatePartOf in sqlitefunctions.cpp.
CREATE OR REPLACE FUNCTION public.datepart(part text, d timestamp)
RETURNS integer LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$
SELECT CAST(CASE part
    WHEN 'quarter' THEN extract(quarter FROM d)
    WHEN 'dayofyear' THEN extract(doy FROM d)
    WHEN 'week' THEN floor((extract(doy FROM d) + extract(isodow FROM date_trunc('year', d)) - 2) / 7) + 1
    WHEN 'weekday' THEN extract(isodow FROM d)
    WHEN 'iso_week' THEN extract(week FROM d)
    WHEN 'hour' THEN extract(hour FROM d)
    WHEN 'minute' THEN extract(minute FROM d)
    WHEN 'second' THEN floor(extract(second FROM d))
    WHEN 'millisecond' THEN mod(floor(extract(milliseconds FROM d)), 1000)
    WHEN 'microsecond' THEN mod(floor(extract(milliseconds FROM d)), 1000) * 1000
    WHEN 'nanosecond' THEN mod(floor(extract(milliseconds FROM d)), 1000) * 1000000
    ELSE public.kx_raise('Geçersiz tarih bölümü: ' || part, CAST(NULL AS numeric))
END AS integer)
$f$
;;

CREATE OR REPLACE FUNCTION public.datepart(part text, d text) RETURNS integer LANGUAGE sql STABLE PARALLEL SAFE AS $f$
SELECT public.datepart(part, public.kx_textdate(d, 0))
$f$
;;
