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
