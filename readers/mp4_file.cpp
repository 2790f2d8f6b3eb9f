#include "readers/mp4_file.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "toolkit/byte_view.h"
#include "toolkit/file_io.h"
#include "toolkit/str_tools.h"
#include "readers/mp4_atoms.h"

namespace {

// mvhd and mdhd begin alike: version and flags, then (version 1) 64-bit
// creation and modification times, 32-bit time scale, 64-bit duration, or
// (version 0) the same with 32-bit times and duration.
constexpr size_t kTimesSize = 32;
// A sample description holds a few entries of some tens of bytes; the
// bound only keeps a damaged size from being read into memory.
constexpr size_t kMaxDescriptionSize = 1u << 20;
// Sample size tables and fragment runs: 4 bytes per sample, some
// megabytes for the longest audio books.
constexpr size_t kMaxTableSize = 64u << 20;
constexpr uint64_t kUnknown32 = 0xFFFFFFFF;
constexpr uint64_t kUnknown64 = std::numeric_limits<uint64_t>::max();

// tfhd flags: which optional fields follow the track id.
constexpr uint32_t kBaseOffset = 0x1;
constexpr uint32_t kDescriptionIndex = 0x2;
constexpr uint32_t kDefaultDuration = 0x8;
constexpr uint32_t kDefaultSize = 0x10;
// trun flags: optional fields of the run, then of each sample.
constexpr uint32_t kDataOffset = 0x1;
constexpr uint32_t kFirstSampleFlags = 0x4;
constexpr uint32_t kSampleDuration = 0x100;
constexpr uint32_t kSampleSize = 0x200;
constexpr uint32_t kSampleFields = 0xF00;  // duration, size, flags, time offset: 4 bytes each

struct TTimes {
  uint32_t Scale = 0;
  uint64_t Duration = 0;
};

TTimes ReadTimes(const TByteView& body) {
  TTimes t;
  if (body.U8(0) == 1) {
    t.Scale = body.BE32(20);
    t.Duration = body.BE64(24);
    if (t.Duration == kUnknown64) t.Duration = 0;
  } else {
    t.Scale = body.BE32(12);
    t.Duration = body.BE32(16);
    if (t.Duration == kUnknown32) t.Duration = 0;
  }
  return t;
}

double Seconds(uint64_t units, uint32_t scale) {
  return units == 0 || scale == 0 ? 0 : static_cast<double>(units) / scale;
}

uint64_t AddClamped(uint64_t a, uint64_t b) {
  return b > std::numeric_limits<uint64_t>::max() - a ? std::numeric_limits<uint64_t>::max() : a + b;
}

}  // namespace

struct TMP4file::TTrackTimes {
  TTimes Movie;                  // mvhd
  uint64_t FragmentDuration = 0; // mvex/mehd, in the movie's time scale
  uint32_t TrackId = 0;          // of the audio track
  TTimes Track;                  // mdhd of the audio track
  uint32_t DefaultDuration = 0;  // mvex/trex of the audio track
  uint32_t DefaultSize = 0;
  uint64_t SampleBytes = 0;      // stsz of the audio track
  uint64_t FragmentUnits = 0;    // sample durations in fragments
  uint64_t FragmentBytes = 0;
  uint64_t MediaBytes = 0;       // all mdat bodies
};

bool TMP4file::ReadHeader(const std::string& FileName) {
  ClearFields();
  TFile file;
  return file.Open(FileName) && ReadHeader(file);
}

bool TMP4file::ReadHeader(const TFile& file) {
  ClearFields();
  std::string first;
  if (!file.ReadExact(0, 8, first)) return false;
  FileSize = file.Size();
  TMP4Atoms atoms(file);
  TTrackTimes times;
  bool movie_read = false;
  atoms.ForEach(0, FileSize, [&](const TMP4Atom& atom) {
    if (atom.Is("moov") && !movie_read) {
      ReadMovie(atoms, atom, times);
      movie_read = true;
    } else if (atom.Is("moof") && HasAudioTrack) {
      ReadFragment(atoms, atom, times);
    } else if (atom.Is("mdat")) {
      times.MediaBytes += static_cast<uint64_t>(atom.BodySize());
    }
    return true;
  });

  // The track's own duration; for a fragmented file the sum of its
  // fragments, else what mehd states; the movie's when nothing else tells.
  Duration = Seconds(times.Track.Duration, times.Track.Scale);
  if (Duration == 0) Duration = Seconds(times.FragmentUnits, times.Track.Scale);
  if (Duration == 0) Duration = Seconds(times.FragmentDuration, times.Movie.Scale);
  if (Duration == 0) Duration = Seconds(times.Movie.Duration, times.Movie.Scale);
  uint64_t bytes = AddClamped(times.SampleBytes, times.FragmentBytes);
  if (bytes == 0) bytes = times.MediaBytes;
  // No track holds more sound than the file has bytes.
  AudioBytes = static_cast<int64_t>(std::min<uint64_t>(bytes, static_cast<uint64_t>(FileSize)));
  return true;
}

void TMP4file::ReadMovie(const TMP4Atoms& atoms, const TMP4Atom& moov, TTrackTimes& times) {
  std::string bytes;
  TMP4Atom mvex;
  bool has_mvex = false;
  atoms.ForEachChild(moov, [&](const TMP4Atom& atom) {
    if (atom.Is("mvhd") && atoms.ReadBodyStart(atom, kTimesSize, bytes)) {
      times.Movie = ReadTimes(TByteView(bytes));
    } else if (atom.Is("trak") && !HasAudioTrack) {
      HasAudioTrack = ReadTrack(atoms, atom, times);
    } else if (atom.Is("mvex")) {
      mvex = atom;
      has_mvex = true;
    } else if (atom.Is("udta")) {
      TMP4Atom meta, ilst;
      if (!atoms.FindChild(atom, "meta", meta) || !atoms.ReadBodyStart(meta, 4, bytes)) return true;
      // An ISO meta atom has 4 bytes of version and flags before its
      // children; a QuickTime one has none, and begins with a child's size.
      if (bytes.size() == 4 && TByteView(bytes).BE32(0) == 0) meta.HeaderSize += 4;
      if (atoms.FindChild(meta, "ilst", ilst)) Tags.ReadItems(atoms, ilst);
    }
    return true;
  });
  // The fragment defaults belong to the audio track, known only now.
  if (!has_mvex) return;
  atoms.ForEachChild(mvex, [&](const TMP4Atom& atom) {
    if (!atoms.ReadBodyStart(atom, 20, bytes)) return true;
    TByteView b(bytes);
    if (atom.Is("mehd")) {
      times.FragmentDuration = b.U8(0) == 1 ? b.BE64(4) : b.BE32(4);
    } else if (atom.Is("trex") && HasAudioTrack && b.BE32(4) == times.TrackId) {
      // version and flags, track id, description index, duration, size
      times.DefaultDuration = b.BE32(12);
      times.DefaultSize = b.BE32(16);
    }
    return true;
  });
}

bool TMP4file::ReadTrack(const TMP4Atoms& atoms, const TMP4Atom& trak, TTrackTimes& times) {
  std::string bytes;
  TMP4Atom mdia, hdlr, atom;
  // hdlr: version and flags, a predefined 32-bit field, the handler type.
  if (!atoms.FindChild(trak, "mdia", mdia) || !atoms.FindChild(mdia, "hdlr", hdlr) ||
      !atoms.ReadBodyStart(hdlr, 12, bytes) || !TByteView(bytes).Matches(8, "soun"))
    return false;
  if (atoms.FindChild(mdia, "mdhd", atom) && atoms.ReadBodyStart(atom, kTimesSize, bytes))
    times.Track = ReadTimes(TByteView(bytes));
  // tkhd: version and flags, creation and modification times (32 or 64
  // bits by the version), then the track id.
  if (atoms.FindChild(trak, "tkhd", atom) && atoms.ReadBodyStart(atom, 24, bytes)) {
    TByteView b(bytes);
    times.TrackId = b.BE32(b.U8(0) == 1 ? 20 : 12);
  }
  TMP4Atom stbl;
  if (!atoms.FindPath(mdia, {"minf", "stbl"}, stbl)) return true;
  // stsd: version and flags, entry count, then the entries as atoms.
  if (atoms.FindChild(stbl, "stsd", atom) && atoms.ReadBody(atom, kMaxDescriptionSize, bytes)) {
    ForEachAtomIn(TByteView(bytes).Sub(8), [&](const TMP4Atom& entry, const TByteView& body) {
      ReadAudioSampleEntry(entry.Type(), body, Format);
      return false;
    });
  }
  // stsz: version and flags, one size for all samples (or 0), the sample
  // count, then a table of sizes when the one size is 0.
  if (atoms.FindChild(stbl, "stsz", atom) && atoms.ReadBodyStart(atom, 12, bytes)) {
    TByteView b(bytes);
    uint64_t size = b.BE32(4);
    uint64_t count = b.BE32(8);
    if (size != 0) {
      times.SampleBytes = size * count;
    } else if (count <= static_cast<uint64_t>(atom.BodySize() - 12) / 4 && atoms.ReadBody(atom, kMaxTableSize, bytes)) {
      TByteView table(bytes);
      for (size_t i = 0; i < count; ++i) times.SampleBytes += table.BE32(12 + 4 * i);
    }
  }
  return true;
}

// Each track fragment of the audio track adds its samples' durations and
// sizes.
void TMP4file::ReadFragment(const TMP4Atoms& atoms, const TMP4Atom& moof, TTrackTimes& times) {
  Fragmented = true;
  std::string bytes;
  atoms.ForEachChild(moof, [&](const TMP4Atom& traf) {
    TMP4Atom tfhd;
    if (!traf.Is("traf") || !atoms.FindChild(traf, "tfhd", tfhd) || !atoms.ReadBodyStart(tfhd, 32, bytes))
      return true;
    TByteView h(bytes);
    uint32_t flags = h.BE32(0) & 0xFFFFFF;
    if (h.BE32(4) != times.TrackId) return true;
    size_t pos = 8;
    if (flags & kBaseOffset) pos += 8;
    if (flags & kDescriptionIndex) pos += 4;
    uint64_t duration = times.DefaultDuration;
    uint64_t size = times.DefaultSize;
    if (flags & kDefaultDuration) duration = h.BE32(pos), pos += 4;
    if (flags & kDefaultSize) size = h.BE32(pos);

    atoms.ForEachChild(traf, [&](const TMP4Atom& trun) {
      if (!trun.Is("trun") || !atoms.ReadBody(trun, kMaxTableSize, bytes)) return true;
      TByteView r(bytes);
      uint32_t run_flags = r.BE32(0) & 0xFFFFFF;
      uint64_t count = r.BE32(4);
      size_t at = 8;
      if (run_flags & kDataOffset) at += 4;
      if (run_flags & kFirstSampleFlags) at += 4;
      size_t entry = 4 * static_cast<size_t>(std::popcount(run_flags & kSampleFields));
      if (entry == 0) {
        times.FragmentUnits = AddClamped(times.FragmentUnits, count * duration);
        times.FragmentBytes = AddClamped(times.FragmentBytes, count * size);
        return true;
      }
      // A count beyond what the run holds ends at the last whole entry.
      if (at > r.Size()) return true;
      count = std::min<uint64_t>(count, (r.Size() - at) / entry);
      for (uint64_t i = 0; i < count; ++i, at += entry) {
        size_t field = at;
        uint64_t d = duration, s = size;
        if (run_flags & kSampleDuration) d = r.BE32(field), field += 4;
        if (run_flags & kSampleSize) s = r.BE32(field);
        times.FragmentUnits = AddClamped(times.FragmentUnits, d);
        times.FragmentBytes = AddClamped(times.FragmentBytes, s);
      }
      return true;
    });
    return true;
  });
}

bool TMP4file::IsValid() const { return HasAudioTrack && !Format.Codec.empty() && Duration > 0; }

uint32_t TMP4file::BitRate() const {
  if (Format.AvgBitRate != 0) return Format.AvgBitRate;
  return BitRateOf(AudioBytes, Duration);
}
