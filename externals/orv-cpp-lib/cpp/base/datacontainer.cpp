/*
 * Stores a container as one version byte followed by its data, and uses the same code to measure
 * sizes and take undo snapshots. Read and Write wrap the stream in an archive and call Serialize,
 * which checks the version and passes control to SerializeData, whose base form calls ReadData or
 * WriteData. Undo leaves out the version byte: SerializeUndo both writes a snapshot and reads it
 * back, and the archive's direction decides which.
 */
#include "base/datacontainer.h"

#include <algorithm>
#include <boost/iostreams/categories.hpp>
#include <boost/iostreams/stream.hpp>
#include <sstream>

namespace {

// An output device that only counts the bytes written to it.
class CCountSink {
public:
    typedef char char_type;
    typedef boost::iostreams::sink_tag category;

    explicit CCountSink(std::streamsize& ruiCount) : m_ruiCount(ruiCount) {}
    std::streamsize write(const char*, std::streamsize n) {
        m_ruiCount += n;
        return n;
    }

private:
    std::streamsize& m_ruiCount;
};

size_t CountBytes(const std::function<void(CDataArchive&)>& fnWrite) {
    std::streamsize uiCount = 0;
    boost::iostreams::stream<CCountSink> os(CCountSink(uiCount), 4096);
    CDataArchive ar(static_cast<std::ostream&>(os));
    fnWrite(ar);
    // The stream buffers up to 4096 bytes, so without this flush the tail, or the whole of a small
    // container, would be missing from uiCount.
    os.flush();
    return static_cast<size_t>(uiCount);
}

std::string Snapshot(CDataContainer& rData) {
    std::ostringstream os;
    CDataArchive ar(os);
    rData.SerializeUndo(ar);
    return os.str();
}

void Restore(CDataContainer& rData, const std::string& cszUndoInfo) {
    std::istringstream is(cszUndoInfo);
    CDataArchive ar(is);
    rData.SerializeUndo(ar);
}

} // namespace

bool CDataContainer::AllowRead(uint_8) const { return false; }

bool CDataContainer::Read(std::istream& is) {
    CDataArchive ar(is);
    Serialize(ar, *this);
    return ar.IsValid();
}

bool CDataContainer::Write(std::ostream& os) {
    CDataArchive ar(os);
    Serialize(ar, *this);
    return ar.IsValid();
}

bool CDataContainer::ReadData(std::istream&) { return true; }

bool CDataContainer::WriteData(std::ostream&) { return true; }

void CDataContainer::SerializeData(CDataArchive& rAr, uint_8) {
    // A bad archive enters neither branch, so nothing more is read or written after a failure.
    if (rAr.IsLoadingValid()) {
        if (!ReadData(rAr.GetIstream()))
            rAr.SetBad();
    } else if (rAr.IsValid()) {
        if (!WriteData(rAr.GetOstream()))
            rAr.SetBad();
    }
}

void CDataContainer::SerializeUndo(CDataArchive& rAr) {
    if (m_fnSerialUndo) {
        m_fnSerialUndo(rAr);
        return;
    }
    // A snapshot has no version byte, so the disk version is set to the current one first; loading
    // code that consults GetDiskVersion then sees the format the snapshot has. A custom undo
    // function returns above and leaves the disk version alone.
    m_bDiskVersion = GetVersion();
    SerializeData(rAr, GetVersion());
}

size_t CDataContainer::WriteSize() {
    return CountBytes([this](CDataArchive& rAr) { Serialize(rAr, *this); });
}

size_t CDataContainer::WriteDataSize() {
    return CountBytes([this](CDataArchive& rAr) { SerializeData(rAr, GetVersion()); });
}

void Serialize(CDataArchive& rAr, CDataContainer& rData) {
    uint_8 ubVersion = rData.GetVersion();
    rAr.SerializeAtomicLittleEndian(reinterpret_cast<char*>(&ubVersion), 1);
    if (rAr.IsLoadingValid()) {
        if (ubVersion == 0) {
            rAr.SetBad();
            return;
        }
        rData.SetDiskVersion(ubVersion);
        // A class at version 1 that meets a stored 2 fails unless AllowRead(2) returns true. Older
        // versions pass and reach SerializeData as ubVersion. Both early returns come before the
        // data is read, so the container's data stays as it was.
        if (rData.GetVersion() < ubVersion && !rData.AllowRead(ubVersion)) {
            rAr.SetBad();
            return;
        }
    }
    rData.SerializeData(rAr, ubVersion);
    // A load that fails midway may have filled some members, so SetDefaults replaces the half-read
    // mix.
    if (rAr.IsLoading() && !rAr.IsValid())
        rData.SetDefaults();
}

CDataContainer::CUndoContext::CUndoContext(std::initializer_list<CDataContainer*> ilpData) {
    for (CDataContainer* p : ilpData)
        if (p)
            Add(*p);
}

void CDataContainer::CUndoContext::Add(CDataContainer& rDataObject) {
    // Duplicates are kept: with two entries for one container, Undo applies both in order and the
    // later snapshot wins, while Remove takes out the first.
    m_vDataInfo.push_back({&rDataObject, Snapshot(rDataObject)});
}

void CDataContainer::CUndoContext::Remove(CDataContainer& rDataObject, bool fUndo) {
    auto it = std::find_if(m_vDataInfo.begin(), m_vDataInfo.end(),
                           [&](const SDataInfo& c) { return c.pData == &rDataObject; });
    if (it == m_vDataInfo.end())
        return;
    // The snapshot lives in the entry, so it has to be restored before the erase.
    if (fUndo)
        Restore(*it->pData, it->szUndoInfo);
    m_vDataInfo.erase(it);
}

bool CDataContainer::CUndoContext::HasChanged() const {
    bool fChanged = false;
    for (const SDataInfo& c : m_vDataInfo) {
        // Taken for every entry even after a difference is found, so SerializeUndo runs on each
        // container at every call.
        std::string sz = Snapshot(*c.pData);
        if (!fChanged && sz != c.szUndoInfo)
            fChanged = true;
    }
    return fChanged;
}

void CDataContainer::CUndoContext::Undo() const {
    for (const SDataInfo& c : m_vDataInfo)
        Restore(*c.pData, c.szUndoInfo);
}
