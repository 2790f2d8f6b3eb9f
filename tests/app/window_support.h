#pragma once

// Widget tests wait for the window's background loads with the event loop
// running, as a user's window would.

#include <QTest>

#include "app/form_main.h"

// Runs the event loop until the window's load, and any add queued behind
// it, has ended; false when that takes longer than timeout_ms.
inline bool WaitForLoad(TFormMain& window, int timeout_ms = 60000) {
  return QTest::qWaitFor([&window] { return !window.IsLoading(); }, timeout_ms);
}
