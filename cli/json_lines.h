#pragma once

// The JSON line of one loaded file, written straight into a text buffer:
// no document tree is built per file. The bytes are those of the JSON
// library's compact dump (keys in this order, strings with its escapes, tag
// bytes that are not valid UTF-8 shown as U+FFFD). A file name that is not
// valid UTF-8 also gives its bytes in base64 as "FileNameBytes".

#include <string>

#include "audiofile/audio_file.h"

// Appends the line for path (without its line end) to out: the file name,
// its type, the result of LoadFile and both records.
void AppendJsonLine(std::string& out, const std::string& path, const TAudioFile& audio, bool loaded);
// The same from the values a load left: its type, both records and the
// note on what it left out (shown as "Debug" when there is one).
void AppendJsonLine(std::string& out, const std::string& path, TAudioType type, const TTagFull& tags,
                    const TMpegTotal& stream, bool loaded, const std::string& note);

// Appends text as a JSON string, quotes included.
void AppendJsonString(std::string& out, const std::string& text);
