/*
 * Parses MP4 atom headers and finds atoms in a file. ParseAtomHeader decodes a size and type and
 * checks the size against the parent's end. TMP4Atoms reads header bytes through the file into its
 * header_ buffer, which every walk reuses. FindChild and FindPath walk children through
 * ForEachChild.
 */
#include "readers/mp4_atoms.h"

#include "toolkit/file_io.h"

namespace {
constexpr int64_t kShortHeader = 8;
constexpr int64_t kLongHeader = 16;
}  // namespace

bool ParseAtomHeader(const TByteView& bytes, int64_t start, int64_t parent_end, TMP4Atom& atom) {
  // A start past parent_end would make room negative.
  if (!bytes.Fits(0, kShortHeader) || start > parent_end) return false;
  int64_t room = parent_end - start;
  uint64_t size = bytes.BE32(0);
  int64_t header = kShortHeader;
  if (size == 1) {
    if (!bytes.Fits(0, kLongHeader)) return false;
    size = bytes.BE64(8);
    header = kLongHeader;
  } else if (size == 0) {
    // Size 0 takes what is left of the parent, so it always fits.
    size = static_cast<uint64_t>(room);
  }
  // With room 100, a size of 120 fails, and so does a size of 4, which is smaller than the 8-byte
  // header.
  if (size < static_cast<uint64_t>(header) || size > static_cast<uint64_t>(room)) return false;
  atom.Start = start;
  atom.HeaderSize = header;
  atom.Size = static_cast<int64_t>(size);
  for (size_t i = 0; i < 4; ++i) atom.TypeChars[i] = static_cast<char>(bytes.U8(4 + i));
  return true;
}

bool TMP4Atoms::ReadHeader(int64_t pos, int64_t end, TMP4Atom& atom) const {
  // Up to 16 bytes: a 64-bit size is read with the header it belongs to.
  if (!file_.ReadAt(pos, static_cast<size_t>(kLongHeader), header_)) return false;
  return ParseAtomHeader(TByteView(header_), pos, end, atom);
}

bool TMP4Atoms::FindChild(const TMP4Atom& parent, std::string_view type, TMP4Atom& child) const {
  bool found = false;
  ForEachChild(parent, [&](const TMP4Atom& atom) {
    if (!atom.Is(type)) return true;
    child = atom;
    found = true;
    // Returning false ends the walk at the first match.
    return false;
  });
  return found;
}

bool TMP4Atoms::FindPath(const TMP4Atom& parent, std::initializer_list<std::string_view> path,
                         TMP4Atom& found) const {
  TMP4Atom at = parent;
  for (std::string_view type : path) {
    TMP4Atom child;
    // Any missing step fails the whole path, and found is left untouched.
    if (!FindChild(at, type, child)) return false;
    at = child;
  }
  found = at;
  return true;
}

bool TMP4Atoms::ReadBody(const TMP4Atom& atom, size_t max_size, std::string& body) const {
  // The size is checked before reading, so an oversized atom is never loaded.
  if (static_cast<uint64_t>(atom.BodySize()) > max_size) return false;
  return file_.ReadExact(atom.BodyStart(), static_cast<size_t>(atom.BodySize()), body);
}

bool TMP4Atoms::ReadBodyStart(const TMP4Atom& atom, size_t count, std::string& bytes) const {
  // A body shorter than count is read whole.
  if (static_cast<uint64_t>(atom.BodySize()) < count) count = static_cast<size_t>(atom.BodySize());
  return file_.ReadExact(atom.BodyStart(), count, bytes);
}

TMP4Atom TMP4Atoms::WholeFile() const {
  TMP4Atom whole;
  whole.Size = file_.Size();
  return whole;
}
