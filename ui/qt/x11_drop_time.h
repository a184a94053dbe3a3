// The time of the latest drop on this program's windows, as its source
// stamped it: a drop's source may serve its data only to a request that
// carries that time (Qt's does).
#ifndef PRYZMOL_UI_QT_X11_DROP_TIME_H_
#define PRYZMOL_UI_QT_X11_DROP_TIME_H_

#include <cstdint>

namespace pryzmol::ui::qt::x11 {

// Starts noting the drops' times; does nothing off X11, or the second time.
void NoteDropTimes();

// 0, the protocol's "current time", before the first drop.
std::uint32_t LatestDropTime();

}  // namespace pryzmol::ui::qt::x11

#endif  // PRYZMOL_UI_QT_X11_DROP_TIME_H_
