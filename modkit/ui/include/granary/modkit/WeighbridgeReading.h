#pragma once

class QLineEdit;

// How old the weighbridge reading in the host's reading edit is. The host
// marks the edit each time the indicator sends a frame; a screen that copies
// the reading asks whether it is still current, so that no truck is weighed
// with the last value of an indicator that has stopped sending.
namespace granary {

// A reading is current for this long after its frame.
constexpr int kReadingCurrentMs = 2000;

// The indicator has just sent a frame with the edit's text.
void MarkReadingReceived(QLineEdit *weightEdit);

// A frame came within the last kReadingCurrentMs; false without an edit or
// before the first frame.
bool IsReadingCurrent(const QLineEdit *weightEdit);

} // namespace granary
