#pragma once
// The names shared by the block temperature controller and its modes: the sensors it reads, the
// fan modes it commands, the states of the Peltier-voltage jump correction, and the slope of a
// smoothing window.

#include "num/numsmoothsg.h"

namespace NTempCtrl {

enum ETempSensor {
    ceBlockTemp = 0,
    ceInletTemp = 1,
    ceHeatsinkTemp = 2,
    ceBoardTemp = 3,
    ceTempSensorNum = 4
};

enum EFanMode { ceFanLow = 0, ceFanMedium = 1, ceFanHigh = 2, ceFanModeNum = 3 };

// Negative values hold detection off and count up to ceDetecting, one a control cycle.
enum EVoltJumpState { ceNotDetecting = -7, ceDetecting = 0, ceCorrecting = 1 };

// The window's first derivative per sample; 0.0 until the window is full.
inline double Deriv1(const CNumSmoothSG &cSmooth) { return cSmooth.IsInitialized() ? cSmooth.Deriv1() : 0.0; }

} // namespace NTempCtrl
