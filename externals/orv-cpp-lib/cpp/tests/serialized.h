#pragma once
// The two binary forms of an object as the tests compare them: what its own Write puts on a
// stream, and its archive form written and read back through Serialize.

#include "base/dataarchive.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>

// The bytes c.Write puts on a stream.
template <class T> std::string Written(const T &c) {
    std::ostringstream os;
    c.Write(os);
    return os.str();
}

// The bytes Serialize writes for rData; writing must leave the archive valid.
template <class T> std::string Archived(T &rData) {
    std::ostringstream os;
    CDataArchive ar(os);
    Serialize(ar, rData);
    EXPECT_TRUE(ar.IsValid());
    return os.str();
}

// Reads cszBytes into rData through Serialize; true when the archive stayed valid.
template <class T> bool ReadArchived(T &rData, const std::string &cszBytes) {
    std::istringstream is(cszBytes);
    CDataArchive ar(is);
    Serialize(ar, rData);
    return ar.IsValid();
}
