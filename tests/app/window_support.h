#pragma once

// Widget tests wait for the window's background loads with the event loop
// running, as a user's window would.

#include <QTest>

#include <string>

#include "app/form_main.h"
#include "report/engine/track_row.h"

// Runs the event loop until the window's load, and any add queued behind
// it, has ended; false when that takes longer than timeout_ms.
inline bool WaitForLoad(TFormMain& window, int timeout_ms = 60000) {
  return QTest::qWaitFor([&window] { return !window.IsLoading(); }, timeout_ms);
}

// A readable, tagged row of the list, as the filter and CSV tests build them.
inline TMyNodeData TrackOf(const std::string& title, const std::string& artist, const std::string& genre) {
  TMyNodeData row;
  row.FileName = title + ".mp3";
  row.FullPath = "/music/" + row.FileName;
  row.Title = title;
  row.Artist = artist;
  row.Genre = genre;
  row.StreamValid = true;
  row.HasTag = true;
  return row;
}
