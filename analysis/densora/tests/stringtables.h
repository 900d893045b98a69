#pragma once
// The program's string tables, in its order, for the lifetime of the object: units and texts
// show their labels.

namespace NTest {

struct SStringTables {
    SStringTables();
    ~SStringTables();
    SStringTables(const SStringTables &) = delete;
    SStringTables &operator=(const SStringTables &) = delete;
};

} // namespace NTest
