#pragma once

// The value types of dataset fields; the SQL engine types its result columns with them.
enum TFieldType {
    ftUnknown,
    ftString,
    ftMemo,
    ftInteger,
    ftSmallint,
    ftLargeint,
    ftFloat,
    ftCurrency,
    ftBCD,
    ftBoolean,
    ftDate,
    ftTime,
    ftDateTime,
    ftBlob,
    ftGuid,
    ftAutoInc
};

// Whether values of `type` are numbers (whole, decimal, money or a counter).
constexpr bool IsNumericFieldType(TFieldType type)
{
    switch (type) {
    case ftInteger:
    case ftSmallint:
    case ftLargeint:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftAutoInc:
        return true;
    default:
        return false;
    }
}
