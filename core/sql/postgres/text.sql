-- LEN, CHARINDEX, UPPER, LOWER and LIKE by Turkish rules.
-- Statements end with a line holding only ';;'. The files run in a fixed order
-- (postgresfunctions.cpp), so each may call the functions of those before it.

-- rtrim trims spaces only, as LEN does.
CREATE OR REPLACE FUNCTION public.len(s text) RETURNS integer LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$
SELECT length(rtrim(s))
$f$
;;

-- Searching is refused on the nondeterministic tr_ci, so the search runs on lower-case copies under
-- the deterministic Turkish collation. Lower keeps the length, so the position found is the
-- position in the original text.
CREATE OR REPLACE FUNCTION public.charindex(needle text, haystack text,
                                            start integer DEFAULT 1)
RETURNS integer LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$
SELECT CASE
    WHEN needle IS NULL OR haystack IS NULL THEN NULL
    WHEN length(needle) = 0 THEN 0
    ELSE coalesce(nullif(strpos(lower(substr(haystack, greatest(start, 1)) COLLATE "tr-x-icu"),
                                lower(needle COLLATE "tr-x-icu")), 0) + greatest(start, 1) - 1, 0)
END
$f$
;;

-- UPPER and LOWER by Turkish rules whatever the argument's collation; the result keeps the
-- argument's collation, so it still compares case-insensitively.
CREATE OR REPLACE FUNCTION public.kx_upper(s text) RETURNS text LANGUAGE sql IMMUTABLE
PARALLEL SAFE AS $f$SELECT upper(s COLLATE "tr-x-icu")$f$
;;

CREATE OR REPLACE FUNCTION public.kx_lower(s text) RETURNS text LANGUAGE sql IMMUTABLE
PARALLEL SAFE AS $f$SELECT lower(s COLLATE "tr-x-icu")$f$
;;

-- SQL Server's LIKE pattern (already in upper case) as an anchored regular expression: % and _,
-- [set], [^set], ranges in Turkish alphabet order, an escape character. Immutable, so a literal
-- pattern is translated once when the statement is planned.
CREATE OR REPLACE FUNCTION public.kx_like_regex(p text, e text) RETURNS text
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $f$
DECLARE
    alphabet constant text := 'AÂBCÇDEFGĞHIİÎJKLMNOÖPQRSŞTUÛÜVWXYZ';
    n integer := length(p);
    i integer := 1;
    j integer;
    head integer;
    finish integer;
    c text;
    lo text;
    hi text;
    k integer;
    letter text;
    negated boolean;
    members text;
    r text := '^';
BEGIN
    IF p IS NULL THEN
        RETURN NULL;
    END IF;
    IF e IS NOT NULL AND length(e) <> 1 THEN
        RAISE EXCEPTION 'ESCAPE ifadesi tek bir karakter olmalı.' USING ERRCODE = '22025';
    END IF;
    WHILE i <= n LOOP
        c := substr(p, i, 1);
        IF e IS NOT NULL AND c = e AND i < n THEN
            i := i + 1;
            c := substr(p, i, 1);
            r := r || CASE WHEN c ~ '^[\x01-\x7f]$' AND c !~ '^[A-Za-z0-9]$' THEN '\' || c ELSE c END;
        ELSIF c = '%' THEN
            r := r || '.*';
        ELSIF c = '_' THEN
            r := r || '.';
        ELSIF c = '[' THEN
            head := i + 1;
            negated := head <= n AND substr(p, head, 1) = '^';
            IF negated THEN
                head := head + 1;
            END IF;
            finish := head;
            WHILE finish <= n AND substr(p, finish, 1) <> ']' LOOP
                finish := finish + 1;
            END LOOP;
            IF finish > n OR finish = head THEN
                -- No set after all: the bracket stands for itself.
                r := r || '\[';
            ELSE
                members := '';
                j := head;
                WHILE j < finish LOOP
                    lo := substr(p, j, 1);
                    IF j + 2 < finish AND substr(p, j + 1, 1) = '-' THEN
                        hi := substr(p, j + 2, 1);
                        IF strpos(alphabet, lo) > 0 AND strpos(alphabet, hi) > 0 THEN
                            FOR k IN 1..length(alphabet) LOOP
                                letter := substr(alphabet, k, 1);
                                IF letter COLLATE "tr-x-icu" >= lo AND letter COLLATE "tr-x-icu" <= hi THEN
                                    members := members || letter;
                                END IF;
                            END LOOP;
                        ELSIF lo <= hi COLLATE "C" THEN
                            members := members || regexp_replace(lo, '([\\\]\[^-])', '\\\1') || '-'
                                               || regexp_replace(hi, '([\\\]\[^-])', '\\\1');
                        END IF;
                        j := j + 3;
                    ELSE
                        members := members || regexp_replace(lo, '([\\\]\[^-])', '\\\1');
                        j := j + 1;
                    END IF;
                END LOOP;
                IF members = '' THEN
                    r := r || CASE WHEN negated THEN '.' ELSE '(?!)' END;
                ELSE
                    r := r || '[' || CASE WHEN negated THEN '^' ELSE '' END || members || ']';
                END IF;
                i := finish;
            END IF;
        ELSE
            r := r || CASE WHEN c ~ '^[\x01-\x7f]$' AND c !~ '^[A-Za-z0-9]$' THEN '\' || c ELSE c END;
        END IF;
        i := i + 1;
    END LOOP;
    RETURN r || '$';
END
$f$
;;

-- Patterns without a set take PostgreSQL's own LIKE, which needs no translation per row when the
-- pattern is only known at run time.
CREATE OR REPLACE FUNCTION public.kx_like(t text, p text) RETURNS boolean LANGUAGE sql IMMUTABLE
PARALLEL SAFE AS $f$
SELECT CASE WHEN strpos(p COLLATE "C", '[') = 0
    THEN upper(t COLLATE "tr-x-icu") LIKE upper(p COLLATE "tr-x-icu") ESCAPE ''
    ELSE upper(t COLLATE "tr-x-icu") ~ public.kx_like_regex(upper(p COLLATE "tr-x-icu"), NULL)
END
$f$
;;

CREATE OR REPLACE FUNCTION public.kx_like(t text, p text, e text) RETURNS boolean LANGUAGE sql
IMMUTABLE PARALLEL SAFE AS $f$
SELECT CASE WHEN strpos(p COLLATE "C", '[') = 0 AND length(e) = 1
    THEN upper(t COLLATE "tr-x-icu") LIKE upper(p COLLATE "tr-x-icu") ESCAPE upper(e COLLATE "tr-x-icu")
    ELSE upper(t COLLATE "tr-x-icu") ~ public.kx_like_regex(upper(p COLLATE "tr-x-icu"), upper(e COLLATE "tr-x-icu"))
END
$f$
;;
