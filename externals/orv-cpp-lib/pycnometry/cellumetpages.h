#pragma once
// The Cellumet methods' results on a report page: one options table a method, with what went into
// the result and the result itself. Every label is an English message-catalogue key, translated
// when the page is built; values follow the user's units.

#include "pycnometry/cellumet.h"
#include "pycnometry/densoracore.h"

class CReportPageData;

namespace NPyc {

void AddCellumetA(CReportPageData &rPage, const CCalcDensoraCore &cCore, const CCalcCellumetMethodA &cMethod,
                  const SCellumetRaw &csRaw);
// csRecut: the run after the sample was cut again.
void AddCellumetB(CReportPageData &rPage, const CCalcDensoraCore &cCore, const CCalcCellumetMethodB &cMethod,
                  const SCellumetRaw &csRaw, const SCellumetRaw &csRecut);
void AddCellumetC(CReportPageData &rPage, const CCalcDensoraCore &cCore, const CCalcCellumetMethodC &cMethod,
                  const SCellumetRaw &csRaw);
void AddCellumetD(CReportPageData &rPage, const CCalcDensoraCore &cCore, const CCalcCellumetMethodD &cMethod,
                  const SCellumetRaw &csRaw);
void AddCellumetE(CReportPageData &rPage, const CCalcDensoraCore &cCore, const CCalcCellumetMethodE &cMethod,
                  const SCellumetRaw &csRaw);

} // namespace NPyc
