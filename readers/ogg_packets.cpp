#include "readers/ogg_packets.h"

#include <ogg/ogg.h>

#include <cstring>

#include "toolkit/file_io.h"

namespace {
// Bytes handed to the sync layer at a time. The first look at a stream
// takes the 4 KiB that every load has read from the start of the file
// already, so telling the codec and reading the identification header cost
// no read of their own; a comment header with a cover then comes in a few
// large reads.
constexpr size_t kFirstChunk = 4096;
constexpr size_t kChunk = 65536;
// The search for the last granule position reads smaller chunks: what it
// reads past the end of its window was looked at before.
constexpr size_t kTailChunk = 8192;

// How much to read at pos: the start of the file is already in memory.
size_t ChunkAt(int64_t pos, size_t chunk) { return pos == 0 ? kFirstChunk : chunk; }

// The first look at the end of the file for the last granule position;
// it doubles until a page of the stream is found or the file is covered.
constexpr int64_t kFirstTailWindow = 16384;
}  // namespace

struct TOggPacketReader::TState {
  ogg_sync_state sync;
  ogg_stream_state stream;
  bool stream_init = false;
  TState() { ogg_sync_init(&sync); }
  ~TState() {
    ogg_sync_clear(&sync);
    if (stream_init) ogg_stream_clear(&stream);
  }
};

TOggPacketReader::TOggPacketReader(const TFile& file) : file_(file), state_(std::make_unique<TState>()) {}

TOggPacketReader::~TOggPacketReader() = default;

// Takes the next page of the first stream into the stream layer; pages of
// other streams are passed over. ogg_sync_pageseek tells how many bytes
// each page or skipped run took, which keeps page_end_ a file offset.
bool TOggPacketReader::NextPage() {
  ogg_page page;
  std::string chunk;
  for (;;) {
    long seek = ogg_sync_pageseek(&state_->sync, &page);
    if (seek < 0) {
      page_end_ += -seek;
      continue;
    }
    if (seek > 0) {
      page_end_ += seek;
      uint32_t serial = static_cast<uint32_t>(ogg_page_serialno(&page));
      if (!stream_started_) {
        if (ogg_stream_init(&state_->stream, static_cast<int>(serial)) != 0) return false;
        state_->stream_init = true;
        serial_ = serial;
        stream_started_ = true;
      }
      if (serial != serial_) continue;
      return ogg_stream_pagein(&state_->stream, &page) == 0;
    }
    if (!file_.ReadAt(read_pos_, ChunkAt(read_pos_, kChunk), chunk) || chunk.empty()) return false;
    char* buffer = ogg_sync_buffer(&state_->sync, static_cast<long>(chunk.size()));
    if (buffer == nullptr) return false;
    std::memcpy(buffer, chunk.data(), chunk.size());
    ogg_sync_wrote(&state_->sync, static_cast<long>(chunk.size()));
    read_pos_ += static_cast<int64_t>(chunk.size());
  }
}

bool TOggPacketReader::NextPacket(std::string& packet) {
  int64_t start = page_end_;
  for (;;) {
    if (stream_started_) {
      ogg_packet op;
      int result = ogg_stream_packetout(&state_->stream, &op);
      if (result < 0) return false;  // a page of the stream is missing
      if (result == 1) {
        packet.assign(reinterpret_cast<const char*>(op.packet), static_cast<size_t>(op.bytes));
        packet_end_ = page_end_;
        return true;
      }
    }
    if (page_end_ - start > kMaxPacketBytes || !NextPage()) return false;
  }
}

namespace {

// The last granule position of stream serial among the pages that begin in
// [begin, end) of the file (a page may run past end); -1 when none has one.
// The bytes go to the sync layer a chunk at a time, so memory stays at
// about one page however large the range.
int64_t LastGranuleIn(const TFile& file, uint32_t serial, int64_t begin, int64_t end) {
  ogg_sync_state sync;
  ogg_sync_init(&sync);
  int64_t granule = -1;
  int64_t pos = begin;      // next offset to feed
  int64_t page_at = begin;  // offset of the next page or skipped run
  std::string chunk;
  ogg_page page;
  while (page_at < end) {
    long seek = ogg_sync_pageseek(&sync, &page);
    if (seek > 0) {
      int64_t page_granule = ogg_page_granulepos(&page);
      if (static_cast<uint32_t>(ogg_page_serialno(&page)) == serial && page_granule >= 0) granule = page_granule;
    }
    if (seek != 0) {
      page_at += seek < 0 ? -seek : seek;
      continue;
    }
    if (!file.ReadAt(pos, ChunkAt(pos, kTailChunk), chunk) || chunk.empty()) break;
    char* buffer = ogg_sync_buffer(&sync, static_cast<long>(chunk.size()));
    if (buffer == nullptr) break;
    std::memcpy(buffer, chunk.data(), chunk.size());
    ogg_sync_wrote(&sync, static_cast<long>(chunk.size()));
    pos += static_cast<int64_t>(chunk.size());
  }
  ogg_sync_clear(&sync);
  return granule;
}

}  // namespace

// Windows before the end of the file, each twice as long as the one after
// it; a page that starts in a window is looked at in that window even when
// it runs into the next.
int64_t LastGranulePosition(const TFile& file, uint32_t serial) {
  int64_t end = file.Size();
  for (int64_t window = kFirstTailWindow; end > 0; window *= 2) {
    int64_t begin = window < end ? end - window : 0;
    int64_t granule = LastGranuleIn(file, serial, begin, end);
    if (granule >= 0) return granule;
    end = begin;
  }
  return -1;
}
