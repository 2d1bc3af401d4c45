-- DATEADD, DATEDIFF, YEAR, MONTH and DAY.
-- Statements end with a line holding only ';;'. The files run in a fixed order
-- (postgresfunctions.cpp), so each may call the functions of those before it.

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
SELECT public.dateadd(part, n, CAST(d AS timestamp))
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
SELECT public.datediff(part, CAST(a AS timestamp), CAST(b AS timestamp))
$f$
;;

CREATE OR REPLACE FUNCTION public.year(d timestamp)
RETURNS integer LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$
SELECT CAST(extract(year FROM d) AS integer)
$f$
;;

CREATE OR REPLACE FUNCTION public.year(d text) RETURNS integer LANGUAGE sql STABLE PARALLEL SAFE AS $f$
SELECT public.year(CAST(d AS timestamp))
$f$
;;

CREATE OR REPLACE FUNCTION public.month(d timestamp)
RETURNS integer LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$
SELECT CAST(extract(month FROM d) AS integer)
$f$
;;

CREATE OR REPLACE FUNCTION public.month(d text) RETURNS integer LANGUAGE sql STABLE PARALLEL SAFE AS $f$
SELECT public.month(CAST(d AS timestamp))
$f$
;;

CREATE OR REPLACE FUNCTION public.day(d timestamp) RETURNS integer LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$
SELECT CAST(extract(day FROM d) AS integer)
$f$
;;

CREATE OR REPLACE FUNCTION public.day(d text) RETURNS integer LANGUAGE sql STABLE PARALLEL SAFE AS $f$
SELECT public.day(CAST(d AS timestamp))
$f$
;;
