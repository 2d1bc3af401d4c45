#pragma once

#include "tabledefs.h"

#include <span>

// The definitions each table source file holds. Every table is defined in exactly one of
// them; the lookups of tabledefs.cpp combine the four.
namespace schema {

std::span<const TableDef> FrameworkTableDefs();
std::span<const TableDef> SetupTableDefs();
std::span<const TableDef> PosTableDefs();
std::span<const TableDef> OtherTableDefs();
std::span<const ViewDef> PosViewDefs();

} // namespace schema
