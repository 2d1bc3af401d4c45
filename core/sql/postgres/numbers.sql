-- ROUND and POWER.
-- Statements end with a line holding only ';;'. The files run in a fixed order
-- (postgresfunctions.cpp), so each may call the functions of those before it.

-- ROUND of a double at its 15 significant digits, half away from zero as numeric rounds; a third
-- argument other than 0 cuts the digits off instead.
CREATE OR REPLACE FUNCTION public.round(x double precision, places integer)
RETURNS double precision LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$
SELECT CAST(round(CAST(x AS numeric), places) AS double precision)
$f$
;;

CREATE OR REPLACE FUNCTION public.round(x double precision, places integer, cut integer)
RETURNS double precision LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$
SELECT CAST(CASE WHEN cut <> 0 THEN trunc(CAST(x AS numeric), places)
                 ELSE round(CAST(x AS numeric), places) END AS double precision)
$f$
;;

CREATE OR REPLACE FUNCTION public.round(x numeric, places integer, cut integer)
RETURNS numeric LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$
SELECT CASE WHEN cut <> 0 THEN trunc(x, places) ELSE round(x, places) END
$f$
;;

-- A decimal literal's ROUND may not grow an integer digit.
CREATE OR REPLACE FUNCTION public.kx_round(x numeric, places integer, cut integer, digits integer)
RETURNS numeric LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$
SELECT public.kx_raise(CASE WHEN abs(public.round(x, places, cut)) >= power(CAST(10 AS numeric), digits)
                            THEN CAST(public.round(x, places, cut) AS text)
                                 || ' değeri ROUND sonucuna sığmıyor: aritmetik taşma.' END,
                       public.round(x, places, cut))
$f$
;;

-- POWER of a whole number stays whole, the fraction cut off. A name of its own: an overload of
-- power() would make power(?, 2) ambiguous.
CREATE OR REPLACE FUNCTION public.kx_power(x integer, y numeric) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$SELECT CAST(trunc(power(CAST(x AS numeric), y)) AS integer)$f$
;;

CREATE OR REPLACE FUNCTION public.kx_power(x numeric, y numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$SELECT power(x, y)$f$
;;

CREATE OR REPLACE FUNCTION public.kx_power(x double precision, y double precision)
RETURNS double precision LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$SELECT power(x, y)$f$
;;
