#pragma once
// Puts the instrument at rest at once: the hardware's valve-and-wait step ended, then all six valves
// closed. Waits up to 1 s for the step to end, sleeping without serving any request, so that no
// handler (a cancel, a post) runs in between.

#include "operations/hwport.h"

namespace NOperation {

void StopAndCloseValves(CHWPort &rHW);

} // namespace NOperation
