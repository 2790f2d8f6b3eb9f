#pragma once

// The atoms (boxes) of an MP4 file (ISO base media file format, QuickTime):
// each starts with a 32-bit big-endian size and a four-character type. Size
// 1 means a 64-bit size follows the type; size 0 means the atom runs to the
// end of its parent (for a top-level atom: to the end of the file). The
// size counts the header.
//
// Every atom is checked against its parent before it is used: a size
// smaller than its own header or larger than what is left of the parent
// ends the walk of that parent, with the atoms before it kept. Each atom
// found is at least 8 bytes long, so a walk always moves on; the number of
// atoms walked per parent is bounded as well.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "toolkit/byte_view.h"

class TFile;

struct TMP4Atom {
  char TypeChars[4] = {};
  int64_t Start = 0;       // offset of the size field
  int64_t HeaderSize = 0;  // 8, or 16 with a 64-bit size
  int64_t Size = 0;        // the whole atom, header included

  std::string_view Type() const { return std::string_view(TypeChars, 4); }

  int64_t BodyStart() const { return Start + HeaderSize; }
  int64_t BodySize() const { return Size - HeaderSize; }
  int64_t End() const { return Start + Size; }
  bool Is(std::string_view type) const { return Type() == type; }
};

// The most atoms one parent may hold before its walk stops: a fragmented
// hour of sound has some tens of thousands of top-level atoms.
constexpr int kMaxAtomsPerParent = 1 << 20;

// Parses the atom header at the start of bytes, which lie at offset start
// in a parent that ends at parent_end. False when the header is cut short
// or its size does not fit the parent.
bool ParseAtomHeader(const TByteView& bytes, int64_t start, int64_t parent_end, TMP4Atom& atom);

// The atoms of a file, read through an open TFile.
class TMP4Atoms {
 public:
  explicit TMP4Atoms(const TFile& file) : file_(file) {}

  // Calls visit(atom) for each atom from begin to end in order, until visit
  // gives false, an atom does not fit, or kMaxAtomsPerParent were visited.
  template <class TVisit>
  void ForEach(int64_t begin, int64_t end, TVisit visit) const {
    TMP4Atom atom;
    for (int count = 0; count < kMaxAtomsPerParent && begin < end; ++count) {
      if (!ReadHeader(begin, end, atom) || !visit(atom)) return;
      begin = atom.End();
    }
  }
  template <class TVisit>
  void ForEachChild(const TMP4Atom& parent, TVisit visit) const {
    ForEach(parent.BodyStart(), parent.End(), visit);
  }
  // The first child of parent with the given type.
  bool FindChild(const TMP4Atom& parent, std::string_view type, TMP4Atom& child) const;
  // The atom at the end of a path of child types below parent, such as
  // {"mdia", "minf", "stbl"}.
  bool FindPath(const TMP4Atom& parent, std::initializer_list<std::string_view> path, TMP4Atom& found) const;
  // The body of an atom, when it holds at most max_size bytes.
  bool ReadBody(const TMP4Atom& atom, size_t max_size, std::string& body) const;
  // The first bytes of an atom's body: count bytes, or the whole body when
  // it is shorter. False only on a read error.
  bool ReadBodyStart(const TMP4Atom& atom, size_t count, std::string& bytes) const;
  // The atom spanning the whole file, as the parent of the top-level atoms.
  TMP4Atom WholeFile() const;

 private:
  bool ReadHeader(int64_t pos, int64_t end, TMP4Atom& atom) const;

  const TFile& file_;
  mutable std::string header_;
};

// Calls visit(atom, body) for each atom held in bytes, with the same checks
// as TMP4Atoms; offsets are counted from the start of bytes.
template <class TVisit>
void ForEachAtomIn(const TByteView& bytes, TVisit visit) {
  TMP4Atom atom;
  int64_t end = static_cast<int64_t>(bytes.Size());
  int64_t pos = 0;
  for (int count = 0; count < kMaxAtomsPerParent && pos < end; ++count) {
    if (!ParseAtomHeader(bytes.Sub(static_cast<size_t>(pos)), pos, end, atom)) return;
    if (!visit(atom, bytes.Sub(static_cast<size_t>(atom.BodyStart()), static_cast<size_t>(atom.BodySize())))) return;
    pos = atom.End();
  }
}
