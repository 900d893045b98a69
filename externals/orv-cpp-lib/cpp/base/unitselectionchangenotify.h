#pragma once
// Listeners to unit-selection changes, called in the order they were made.

class CUnitSelectionChangeNotify {
public:
    CUnitSelectionChangeNotify();
    virtual ~CUnitSelectionChangeNotify();
    CUnitSelectionChangeNotify(const CUnitSelectionChangeNotify&) = delete;
    CUnitSelectionChangeNotify& operator=(const CUnitSelectionChangeNotify&) = delete;

    // Calls OnUnitsChanged of every registered listener; a listener must not be destroyed meanwhile.
    static void SelectionsChanged();
    virtual void OnUnitsChanged() {}
};
