/*
 * Implements the shared test helpers: a temporary folder with a random name that removes itself
 * and its contents, whole-file reads and writes that throw on failure, and builders that turn
 * numbers and structures into raw bytes. Every fixed-width number goes through one converter that
 * writes the bytes high first or low first. The Ogg builder hands packets to libogg and flushes
 * after each one, so each packet starts a page of its own. The FLAC picture and APE builders lay
 * fixed fields around the caller's strings.
 */
#include "support/test_support.h"

#include <ogg/ogg.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace test {

std::string Fixture(const std::string& name) { return std::string(VELLORAN_FIXTURES) + "/" + name; }

TempDir::TempDir() {
  std::random_device rd;
  // create_directory gives false when the name already exists, so a clash only costs another
  // attempt; after 100 clashes the constructor throws.
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto candidate = std::filesystem::temp_directory_path() / ("velloran-test-" + std::to_string(rd()));
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
  // Every error lands in ec and is ignored, so the destructor never throws and removes whatever it
  // can.
  std::error_code ec;
  // Tests may leave read-only folders behind; give write access back first.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
  }
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::File(const std::string& name) const { return (path_ / name).string(); }

std::string TempDir::Write(const std::string& name, const std::string& bytes) const {
  std::string path = File(name);
  WriteAll(path, bytes);
  return path;
}

bool IsOwnTempFile(const std::string& path, const TempDir& program, const std::string& extension) {
  const std::string start = program.File("temp/velloran-" + std::to_string(::getpid()) + "-");
  // The 6 counts the XXXXXX part: with pid 4242 and ".ogg", a match is ".../temp/velloran-4242-"
  // plus exactly six characters plus ".ogg".
  return path.size() == start.size() + 6 + extension.size() && path.starts_with(start) && path.ends_with(extension);
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + path);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v & 0xFF));
  return s;
}

std::string Fill(size_t n, uint8_t value) { return std::string(n, static_cast<char>(value)); }

static std::string Number(uint64_t v, int bytes, bool big) {
  std::string s(static_cast<size_t>(bytes), '\0');
  for (int i = 0; i < bytes; ++i) {
    // BE32(0x11223344) takes shift 24 at i=0 and writes 0x11 first; LE32 takes shift 0 at i=0 and
    // writes 0x44 first.
    int shift = 8 * (big ? bytes - 1 - i : i);
    s[static_cast<size_t>(i)] = static_cast<char>((v >> shift) & 0xFF);
  }
  return s;
}

std::string BE32(uint32_t v) { return Number(v, 4, true); }
std::string LE32(uint32_t v) { return Number(v, 4, false); }
std::string LE16(uint16_t v) { return Number(v, 2, false); }
std::string BE16(uint16_t v) { return Number(v, 2, true); }
std::string LE64(uint64_t v) { return Number(v, 8, false); }
std::string BE64(uint64_t v) { return Number(v, 8, true); }

std::string FlacPicture(uint32_t type, const std::string& mime, const std::string& description,
                        const std::string& image) {
  // After the description come width 1, height 1, depth 24 and a colour count of 0, then the image
  // length.
  return BE32(type) + BE32(static_cast<uint32_t>(mime.size())) + mime +
         BE32(static_cast<uint32_t>(description.size())) + description + BE32(1) + BE32(1) + BE32(24) + BE32(0) +
         BE32(static_cast<uint32_t>(image.size())) + image;
}

std::string OggPages(const std::vector<OggPacket>& packets, int serial) {
  ogg_stream_state os;
  ogg_stream_init(&os, serial);
  std::string out;
  for (size_t i = 0; i < packets.size(); ++i) {
    ogg_packet op{};
    op.packet = reinterpret_cast<unsigned char*>(const_cast<char*>(packets[i].Bytes.data()));
    op.bytes = static_cast<long>(packets[i].Bytes.size());
    // The first packet marks the start of the stream and the last marks its end.
    op.b_o_s = i == 0;
    op.e_o_s = i + 1 == packets.size();
    op.granulepos = packets[i].Granule;
    op.packetno = static_cast<ogg_int64_t>(i);
    ogg_stream_packetin(&os, &op);
    ogg_page page;
    // Flushing after each packet keeps packets off shared pages; the loop runs on because one
    // large packet can need several pages.
    while (ogg_stream_flush(&os, &page) != 0) {
      out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
      out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
    }
  }
  ogg_stream_clear(&os);
  return out;
}

std::string CommentBlock(const std::string& vendor, const std::vector<std::string>& entries) {
  // Every length and the entry count are little-endian 32-bit values.
  std::string b = LE32(static_cast<uint32_t>(vendor.size())) + vendor + LE32(static_cast<uint32_t>(entries.size()));
  for (const std::string& e : entries) b += LE32(static_cast<uint32_t>(e.size())) + e;
  return b;
}

std::string ApeTagWithHeader() {
  // Item layout: value length 3, item flags 0, key "Title", a NUL, then the value "abc", 17 bytes
  // in all.
  std::string item = LE32(3) + LE32(0) + "Title" + std::string(1, '\0') + "abc";
  auto frame = [&](uint32_t flags) {
    // The size field counts the items plus one 32-byte frame, and the item count is 1.
    return "APETAGEX" + LE32(2000) + LE32(static_cast<uint32_t>(item.size() + 32)) + LE32(1) + LE32(flags) + Fill(8);
  };
  // Bit 31 marks that the tag has a header; bit 29, set only in the first frame, marks that frame
  // as the header.
  return frame(0xA0000000) + item + frame(0x80000000);
}

}  // namespace test
