#pragma once

namespace NI4720 {

// The enumerations of the Cellumet settings.
void RegisterResultEnumerations();
// The result records, from the cycles of a run to the finished analyses, and the Cellumet
// calculators. Nested records, texts and times read as references into their record, which they
// keep alive; vectors read as tuples of copies and are assigned whole.
void RegisterResultClasses();

} // namespace NI4720
