#pragma once

// The packets of the first logical stream of an Ogg file, and the last
// granule position of that stream, through libogg: its sync layer finds the
// pages (checking each page's CRC and skipping bytes that are no page), its
// stream layer joins the segments of one stream's pages into packets.
//
// Page header (27 bytes, then the segment table): "OggS", version, header
// type (bit 1: first page of a stream), 64-bit little-endian granule
// position (-1 on a page where no packet ends), 32-bit serial number, page
// sequence number, CRC, segment count.

#include <cstdint>
#include <memory>
#include <string>

class TFile;

class TOggPacketReader {
 public:
  // The reader reads through file, which must stay open while it is used.
  explicit TOggPacketReader(const TFile& file);
  ~TOggPacketReader();
  TOggPacketReader(const TOggPacketReader&) = delete;
  TOggPacketReader& operator=(const TOggPacketReader&) = delete;

  // The next packet of the first stream (the stream of the first page
  // found). False at the end of the file, at a gap in the stream, or when
  // more than kMaxPacketBytes would have to be read for one packet.
  bool NextPacket(std::string& packet);
  // The serial number of the first stream; valid after a packet was given.
  uint32_t Serial() const { return serial_; }
  // The file offset just past the page on which the last packet given ended.
  int64_t PacketEnd() const { return packet_end_; }

 private:
  bool NextPage();

  struct TState;
  const TFile& file_;
  std::unique_ptr<TState> state_;
  int64_t read_pos_ = 0;    // next file offset to hand to the sync layer
  int64_t page_end_ = 0;    // file offset past the last page taken out
  int64_t packet_end_ = 0;
  uint32_t serial_ = 0;
  bool stream_started_ = false;
};

// The most bytes read for one packet: a header packet with a large cover
// runs to some megabytes.
constexpr int64_t kMaxPacketBytes = 64 << 20;

// The granule position of the last page of stream serial that has one,
// found from the end of the file; -1 when there is none.
int64_t LastGranulePosition(const TFile& file, uint32_t serial);
