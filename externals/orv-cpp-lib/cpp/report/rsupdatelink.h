#pragma once
// The data-to-view update link: a data object (a report item or a page) derives from
// TUpdateDataBase<T>, its views from TUpdateViewBase<T>. A change that the views show calls
// UpdateView, which tells every linked view at once, or caches the flag while updates are frozen.
// Either side may be destroyed first: a data object that goes first unlinks its views silently,
// so no view keeps a dangling link.

#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

template <typename T> class TUpdateViewBase;

template <typename T> class TUpdateDataBase {
public:
    using TView = TUpdateViewBase<T>;

    TUpdateDataBase() = default;
    // Copies would share views that know only one of them.
    TUpdateDataBase(const TUpdateDataBase &) = delete;
    TUpdateDataBase &operator=(const TUpdateDataBase &) = delete;
    virtual ~TUpdateDataBase();

    // Unfrozen: OnBaseChanged(uFlag) on every linked view in address order, then uFlag leaves the
    // cache. Frozen with views linked: the flag is cached (ceGeneric, 0, replaces everything and
    // stands for everything). Frozen without views: nothing.
    void UpdateView(unsigned long uFlag);
    void FreezeViewUpdate() { ++m_uiViewUpdateLockRefCount; }
    // Lowers the freeze count; at 0 the cached flags are delivered in ascending order.
    void RestoreViewUpdate();

private:
    friend class TUpdateViewBase<T>;
    void AddLinkToView(TView *pView) { m_aViewPtr.insert(pView); }
    void RemoveLinkToView(TView *pView) { m_aViewPtr.erase(pView); }

    static constexpr uint64_t cuiGeneric = 0;

    std::set<TView *> m_aViewPtr;
    std::set<uint64_t> m_aUpdateCache;
    size_t m_uiViewUpdateLockRefCount = 0;
};

template <typename T> class TUpdateViewBase {
public:
    TUpdateViewBase() = default;
    TUpdateViewBase(const TUpdateViewBase &) = delete;
    TUpdateViewBase &operator=(const TUpdateViewBase &) = delete;
    virtual ~TUpdateViewBase() { Unlink(); }

    virtual void OnBaseChanged(unsigned int uiUpdateFlag) = 0;
    // Leaves the data object linked before, then joins pcData (a null pcData only unlinks).
    virtual void LinkToBase(T *pcData) {
        Unlink();
        if (!pcData)
            return;
        static_cast<TUpdateDataBase<T> *>(pcData)->AddLinkToView(this);
        m_pLinkBase = pcData;
    }
    virtual void RemoveLinkToBase() { Unlink(); }

    T *GetLinkToBase() const { return m_pLinkBase; }

private:
    friend class TUpdateDataBase<T>;
    void Unlink() {
        if (m_pLinkBase)
            static_cast<TUpdateDataBase<T> *>(m_pLinkBase)->RemoveLinkToView(this);
        m_pLinkBase = nullptr;
    }

    T *m_pLinkBase = nullptr;
};

template <typename T> TUpdateDataBase<T>::~TUpdateDataBase() {
    for (TView *pView : m_aViewPtr)
        pView->m_pLinkBase = nullptr;
    m_aViewPtr.clear();
    m_aUpdateCache.clear();
}

template <typename T> void TUpdateDataBase<T>::UpdateView(unsigned long uFlag) {
    if (m_uiViewUpdateLockRefCount == 0) {
        // A view may unlink itself or another view while it is told: go by a copy and skip
        // views that left meanwhile.
        const std::vector<TView *> cvViews(m_aViewPtr.begin(), m_aViewPtr.end());
        for (TView *pView : cvViews)
            if (m_aViewPtr.count(pView))
                pView->OnBaseChanged(static_cast<unsigned int>(uFlag));
        m_aUpdateCache.erase(uFlag);
    } else if (!m_aViewPtr.empty()) {
        if (uFlag == cuiGeneric) {
            m_aUpdateCache.clear();
            m_aUpdateCache.insert(cuiGeneric);
        } else if (!m_aUpdateCache.count(cuiGeneric)) {
            m_aUpdateCache.insert(uFlag);
        }
    }
}

template <typename T> void TUpdateDataBase<T>::RestoreViewUpdate() {
    if (m_uiViewUpdateLockRefCount == 0)
        return;
    if (--m_uiViewUpdateLockRefCount > 0)
        return;
    const std::set<uint64_t> cCached = m_aUpdateCache;
    for (uint64_t uiFlag : cCached)
        UpdateView(static_cast<unsigned long>(uiFlag));
}
