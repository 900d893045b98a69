/*
 * Gives derived classes a stored form they can shape at two levels: ReadData and WriteData for
 * plain stream access, or SerializeData to handle both directions and older versions in one place.
 * SetDefaults has no base form and must be supplied. CUndoContext keeps pointers to containers
 * beside their serialised bytes, so a change shows as a difference in bytes, and undoing it is
 * another pass through SerializeUndo.
 */
#pragma once
// CDataContainer: base of objects stored with a one-byte version, with defaults and undo snapshots.

#include "base/dataarchive.h"
#include "base/metadata.h"
#include "base/orvtypes.h"

#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <string>
#include <vector>

class CDataContainer : public NMeta::IsDataContainer {
public:
    using FnSerialUndo = std::function<void(CDataArchive&)>;

    class CUndoContext;

    CDataContainer() = default;
    // The undo function is not copied, because it may have captured the object it was set on. A
    // copy starts without one, and assignment leaves the target's own in place.
    CDataContainer(const CDataContainer& cOther) : m_bDiskVersion(cOther.m_bDiskVersion) {}
    CDataContainer& operator=(const CDataContainer& cOther) {
        m_bDiskVersion = cOther.m_bDiskVersion;
        return *this;
    }
    virtual ~CDataContainer() = default;

    virtual void SetDefaults() = 0;
    // An override must not return 0, which Serialize rejects on loading.
    virtual uint_8 GetVersion() const { return 1; }
    virtual bool AllowRead(uint_8 ubDiskVersion) const;
    virtual bool Read(std::istream& is);
    virtual bool Write(std::ostream& os);
    virtual bool ReadData(std::istream& is);
    virtual bool WriteData(std::ostream& os);
    virtual void SerializeData(CDataArchive& rAr, uint_8 ubVersion);

    uint_8 GetDiskVersion() const { return m_bDiskVersion; }
    void SetDiskVersion(uint_8 ubVersion) { m_bDiskVersion = ubVersion; }
    void SetSerializeUndo(FnSerialUndo fnSerialUndo) { m_fnSerialUndo = std::move(fnSerialUndo); }
    void SerializeUndo(CDataArchive& rAr);
    size_t WriteSize();
    size_t WriteDataSize();

private:
    FnSerialUndo m_fnSerialUndo;
    uint_8 m_bDiskVersion = 0;
};

void Serialize(CDataArchive& rAr, CDataContainer& rData);

// Serialised snapshots of containers, to tell whether they changed and to put them back.
class CDataContainer::CUndoContext {
public:
    struct SDataInfo {
        CDataContainer* pData; // not owned: the container outlives its entry
        std::string szUndoInfo;
    };

    CUndoContext() = default;
    explicit CUndoContext(CDataContainer& rDataObject) { Add(rDataObject); }
    CUndoContext(std::initializer_list<CDataContainer*> ilpData);

    void Add(CDataContainer& rDataObject);
    void Remove(CDataContainer& rDataObject, bool fUndo);
    bool HasChanged() const;
    void Undo() const;

private:
    std::vector<SDataInfo> m_vDataInfo;
};
