#pragma once

class QLineEdit;

// How old the weighbridge reading in the host's reading edit is. The host
// marks the edit each time the indicator sends a frame; a screen that copies
// or shows the reading asks whether it is still current, so that no truck is
// weighed with, and no read-out shows as live, the last value of an indicator
// that has stopped sending.
namespace granary {

// A reading is current for this long after its frame.
constexpr int kReadingCurrentMs = 2000;

// How long a reading is current now: kReadingCurrentMs unless
// SetReadingCurrentMs changed it.
int ReadingCurrentMs();
// Changes how long a reading stays current, for the whole process (a test
// lets a reading go stale at once instead of waiting for it); 0 or less
// goes back to kReadingCurrentMs.
void SetReadingCurrentMs(int ms);

// The indicator has just sent a frame with the edit's text.
void MarkReadingReceived(QLineEdit *weightEdit);

// A frame came within the last ReadingCurrentMs(); false without an edit or
// before the first frame.
bool IsReadingCurrent(const QLineEdit *weightEdit);

} // namespace granary
