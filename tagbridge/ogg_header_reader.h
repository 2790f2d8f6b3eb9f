#pragma once

// Reading the three headers of the first Vorbis stream among those that
// begin an Ogg file, its comments and its play time.
//
// A Vorbis stream starts with three header packets: identification (type 1:
// channels, rate, bit rates), comment (type 3: vendor and NAME=value
// entries) and setup (type 5: codebooks, needed for packet block sizes).
// libogg frames pages and packets, libvorbis decodes the headers; no audio
// is decoded.

#include <cstdint>
#include <string>
#include <vector>

#include <ogg/ogg.h>
#include <vorbis/codec.h>

#include "tagbridge/ogg_input.h"

// Comments as they cross the interface: local text, in file order.
struct OggTagList {
  int32_t Count = 0;
  std::vector<std::string> Entries;  // NAME=value
  std::string Vendor;                // reading: as stored; writing: empty keeps the file's
};

struct OggStreamSummary {
  int32_t Channels = 0;
  int32_t SampleRate = 0;
  int32_t NominalBitrate = 0;
  int64_t FileSize = 0;
  int32_t Duration = -1;  // whole seconds; -1 unknown
};

// The pieces of libogg and libvorbis state that one read or rewrite holds,
// each cleared when the holder goes.
struct OggSync {
  ogg_sync_state s;
  OggSync() { ogg_sync_init(&s); }
  ~OggSync() { ogg_sync_clear(&s); }
  OggSync(const OggSync&) = delete;
  OggSync& operator=(const OggSync&) = delete;
};

struct OggStream {
  ogg_stream_state s{};
  OggStream() = default;
  ~OggStream() { ogg_stream_clear(&s); }
  OggStream(const OggStream&) = delete;
  OggStream& operator=(const OggStream&) = delete;
};

struct VorbisHeaders {
  vorbis_info vi;
  vorbis_comment vc;
  VorbisHeaders() {
    vorbis_info_init(&vi);
    vorbis_comment_init(&vc);
  }
  ~VorbisHeaders() {
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
  }
  VorbisHeaders(const VorbisHeaders&) = delete;
  VorbisHeaders& operator=(const VorbisHeaders&) = delete;
};

// Header packets are gathered whole through the stream layer; a stream that
// never completes its headers (endless continued pages) would otherwise be
// gathered into memory up to its full size. Real comment headers, with
// embedded cover art, stay far below this.
constexpr int64_t kMaxHeaderBytes = 64 << 20;

// The sync layer is fed in chunks of this size.
constexpr size_t kReadChunk = 4096;

// Reads at most one chunk into the sync layer; gives the number of bytes.
size_t FeedChunk(OggInput& input, ogg_sync_state& sync);

// The granule position of the last page of the logical stream serial that
// states one, searched backwards from the end of the file; -1 when there is
// none. Only pages whose checksum holds count, so "OggS" inside audio data
// is not taken for a page. The search is bounded: the last kFirstWindow
// bytes, then windows twice as large each time before them, up to
// kGranuleSearchCap bytes from the end in all, so a file that ends in a long
// run of anything but pages (a zero tail, say) is not read whole; its play
// time is then estimated from the nominal bit rate.
constexpr int64_t kFirstWindow = 64 << 10;
constexpr int64_t kGranuleSearchCap = 16 << 20;
int64_t LastGranule(const OggInput& input, int serial);

// The play time in whole seconds: the last granule position over the rate;
// without one, file size x 8 / nominal bit rate; -1 when neither is known.
int32_t OggDuration(int64_t last_granule, int32_t sample_rate, int64_t file_size, int32_t nominal_bitrate);

// Reads the headers of path into tags (converted comments, vendor) and
// summary. False when the file cannot be read as Ogg Vorbis.
bool ReadOggTags(const char* path, OggTagList& tags, OggStreamSummary& summary);

// Reads the three headers of the first Vorbis stream among the streams
// that begin the file, decoding the identification and comment headers
// and only gathering the setup header. 1 success; -1 when the first chunk
// holds no page; 0 on any later failure.
int ReadVorbisHeaders(OggInput& input, ogg_sync_state& sync, ogg_stream_state& stream, vorbis_info& vi,
                      vorbis_comment& vc);
// Finds that stream and its identification header packet; read counts
// the bytes fed to the sync layer. Results as ReadVorbisHeaders.
int FindVorbisStream(OggInput& input, ogg_sync_state& sync, ogg_stream_state& stream, ogg_packet& packet,
                     int64_t& read);
