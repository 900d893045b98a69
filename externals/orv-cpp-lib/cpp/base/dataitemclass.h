#pragma once
// ORV_DATA_ITEM(Name, T): declares a data item, a formatted value bound to its class's own static
// formatter sm_Formatter (defined where the item's library builds its formatters).

#include "base/formatter.h"

#define ORV_DATA_ITEM(Name, T)                                                                               \
    class Name : public TFormattedNumeric<T> {                                                               \
    public:                                                                                                  \
        static const TFormatter<T> sm_Formatter;                                                             \
        static const TFormatter<T> &GetStaticFormat() { return sm_Formatter; }                               \
        Name() : TFormattedNumeric<T>(sm_Formatter, sm_Formatter.GetDefault()) {}                            \
        Name(T tValue) : TFormattedNumeric<T>(sm_Formatter, tValue) {}                                       \
        ~Name() override {}                                                                                  \
    };
