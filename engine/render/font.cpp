#include "engine/render/font.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "engine/core/log.h"
#include "engine/render/detail/raster_cache.h"
#include "engine/render/detail/render_backend.h"
#include "engine/render/render_system.h"

namespace engine {

namespace {
constexpr size_t kCacheSize = 128;

bool EnsureTtf() {
  if (TTF_WasInit()) return true;
  if (TTF_Init() != 0) {
    Debug::LogError("Cannot start SDL_ttf: {}", TTF_GetError());
    return false;
  }
  return true;
}

// fontconfig's language match (":lang=zh") happily returns a face without CJK glyphs, so
// ask for the code points themselves and check the answer.
bool FindLatinAndChineseFace(std::filesystem::path& file, int& index) {
  if (!FcInit()) return false;
  const FcChar32 wanted[] = {'A', 'z', '0', 0x4E2D /* 中 */, 0x6587 /* 文 */, 0x95DC /* 關 */, 0x5173 /* 关 */};
  FcCharSet* cs = FcCharSetCreate();
  for (FcChar32 c : wanted) FcCharSetAddChar(cs, c);
  FcPattern* pat = FcPatternCreate();
  FcPatternAddCharSet(pat, FC_CHARSET, cs);
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result;
  FcFontSet* set = FcFontSort(nullptr, pat, FcFalse, nullptr, &result);
  bool found = false;
  for (int i = 0; set && i < set->nfont && !found; ++i) {
    FcCharSet* has = nullptr;
    FcChar8* path = nullptr;
    if (FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &has) != FcResultMatch) continue;
    if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &path) != FcResultMatch) continue;
    bool all = true;
    for (FcChar32 c : wanted) all = all && FcCharSetHasChar(has, c);
    if (!all) continue;
    int face = 0;
    FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &face);
    file = reinterpret_cast<const char*>(path);
    index = face;
    found = true;
  }
  if (set) FcFontSetDestroy(set);
  FcPatternDestroy(pat);
  FcCharSetDestroy(cs);
  // The search is made once; let fontconfig drop its caches rather than hold them forever.
  FcFini();
  return found;
}
// The remembered face: "<file>\n<face index> <size> <modification time>\n".
std::filesystem::path RememberedFaceFile() {
  const std::filesystem::path folder = RasterCacheFolder();
  return folder.empty() ? folder : folder / "font.txt";
}

// The file's size and modification time, or "" when it cannot be read.
std::string FileStamp(const std::filesystem::path& file) {
  struct stat st {};
  if (stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  return fmt::format("{} {}.{:09}", static_cast<long long>(st.st_size), static_cast<long long>(st.st_mtim.tv_sec),
                     st.st_mtim.tv_nsec);
}
}  // namespace

bool FindDefaultFace(std::filesystem::path& file, int& faceIndex) {
  const std::filesystem::path memory = RememberedFaceFile();
  if (!memory.empty()) {
    std::ifstream in(memory);
    std::string path, stamp;
    int index = -1;
    if (std::getline(in, path) && in >> index && std::getline(in >> std::ws, stamp) && index >= 0 && !path.empty() &&
        stamp == FileStamp(path)) {
      file = path;
      faceIndex = index;
      return true;
    }
  }
  if (!FindLatinAndChineseFace(file, faceIndex)) return false;
  if (const std::string stamp = FileStamp(file); !memory.empty() && !stamp.empty()) {
    // Written whole to a file of this process's own, then renamed: runs side by side never
    // read half of it.
    std::error_code ec;
    std::filesystem::create_directories(memory.parent_path(), ec);
    std::filesystem::path temp = memory;
    temp += fmt::format(".{}.tmp", static_cast<long>(getpid()));
    {
      std::ofstream out(temp, std::ios::trunc);
      out << file.string() << '\n' << faceIndex << ' ' << stamp << '\n';
    }
    std::filesystem::rename(temp, memory, ec);
    if (ec) std::filesystem::remove(temp, ec);
  }
  return true;
}

// Every size is opened from one mapping of the file: a CJK face is megabytes, and opening
// it from disk for each size read it again each time.
struct Font::Faces {
  Faces(std::filesystem::path f, int index) : file(std::move(f)), faceIndex(index) {}
  ~Faces() {
    if (TTF_WasInit())
      for (auto& [size, face] : sizes) TTF_CloseFont(face);
    if (bytes) munmap(bytes, byteCount);
  }
  TTF_Font* At(int pixelSize);

  std::filesystem::path file;
  int faceIndex;
  std::vector<std::pair<int, TTF_Font*>> sizes;
  // The file, mapped at the first size asked for; every size's face reads from it.
  void* bytes = nullptr;
  size_t byteCount = 0;
  bool unreadable = false;
};

struct Font::Cached {
  std::string text;
  int size = 0;
  SDL_Texture* texture = nullptr;
  uint64_t generation = 0;
  int width = 0, height = 0;
  uint64_t lastUse = 0;
  ~Cached() {
    if (texture && generation == RenderSystem::liveGeneration()) SDL_DestroyTexture(texture);
  }
};

Font::Font(std::filesystem::path file, int faceIndex)
    : file_(std::move(file)), faces_(std::make_unique<Faces>(file_, faceIndex)) {}

Font* Font::Default() {
  static std::unique_ptr<Font> font;
  static bool tried = false;
  if (!tried) {
    tried = true;
    std::filesystem::path file;
    int index = 0;
    if (FindDefaultFace(file, index)) font = Open(file, index);
    if (!font) Debug::LogError("No font with Latin and Chinese glyphs was found (install fonts-wqy-microhei)");
  }
  return font.get();
}

std::unique_ptr<Font> Font::Open(const std::filesystem::path& file, int faceIndex) {
  if (!EnsureTtf()) return nullptr;
  std::unique_ptr<Font> f(new Font(file, faceIndex));
  if (!f->faces_->At(16)) return nullptr;
  return f;
}

Font::~Font() {
  cache_.clear();
  faces_.reset();
}

TTF_Font* Font::Faces::At(int pixelSize) {
  pixelSize = std::clamp(pixelSize, 1, 512);
  for (auto& [size, face] : sizes)
    if (size == pixelSize) return face;
  if (!bytes && !unreadable) {
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd >= 0 && fstat(fd, &st) == 0 && st.st_size > 0 && st.st_size < (off_t{1} << 30)) {
      void* m = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
      if (m != MAP_FAILED) {
        bytes = m;
        byteCount = static_cast<size_t>(st.st_size);
      }
    }
    if (fd >= 0) close(fd);
    unreadable = !bytes;
  }
  SDL_RWops* rw = unreadable ? nullptr : SDL_RWFromConstMem(bytes, static_cast<int>(byteCount));
  TTF_Font* face = rw ? TTF_OpenFontIndexRW(rw, 1, pixelSize, faceIndex) : nullptr;
  if (!face) {
    if (unreadable) {
      Debug::LogError("Cannot open the font {}: cannot read it", file.string());
      return nullptr;
    }
    Debug::LogError("Cannot open the font {}: {}", file.string(), TTF_GetError());
    return nullptr;
  }
  sizes.emplace_back(pixelSize, face);
  return face;
}

bool Font::HasGlyph(char32_t codePoint) {
  TTF_Font* face = faces_->At(16);
  return face && TTF_GlyphIsProvided32(face, static_cast<Uint32>(codePoint));
}

Vector2 Font::Measure(std::string_view utf8, int pixelSize) {
  TTF_Font* face = faces_->At(pixelSize);
  if (!face) return {};
  std::string text(utf8);
  int w = 0, h = 0;
  if (TTF_SizeUTF8(face, text.c_str(), &w, &h) != 0) return {};
  return {static_cast<float>(w), static_cast<float>(h)};
}

int Font::LineHeight(int pixelSize) {
  TTF_Font* face = faces_->At(pixelSize);
  return face ? TTF_FontLineSkip(face) : 0;
}

Font::Cached* Font::Rasterise(std::string_view utf8, int pixelSize) {
  RenderSystem* rs = RenderSystem::GetOrAddHeadless();
  if (!rs || utf8.empty()) return nullptr;
  const uint64_t live = RenderSystem::liveGeneration();
  for (auto& c : cache_)
    if (c->size == pixelSize && c->text == utf8 && c->generation == live) {
      c->lastUse = ++useClock_;
      return c.get();
    }
  TTF_Font* face = faces_->At(pixelSize);
  if (!face) return nullptr;
  std::string text(utf8);
  // White glyphs; the colour is applied per draw, so one texture serves every colour.
  SDL_Surface* s = TTF_RenderUTF8_Blended(face, text.c_str(), SDL_Color{255, 255, 255, 255});
  if (!s) {
    Debug::LogError("Cannot render text: {}", TTF_GetError());
    return nullptr;
  }
  SDL_Texture* tex = SDL_CreateTextureFromSurface(rs->impl().renderer, s);
  const int w = s->w, h = s->h;
  SDL_FreeSurface(s);
  if (!tex) return nullptr;
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  if (cache_.size() >= kCacheSize) {
    auto oldest = std::min_element(cache_.begin(), cache_.end(),
                                   [](auto& a, auto& b) { return a->lastUse < b->lastUse; });
    cache_.erase(oldest);
  }
  auto entry = std::make_unique<Cached>();
  entry->text = std::move(text);
  entry->size = pixelSize;
  entry->texture = tex;
  entry->generation = live;
  entry->width = w;
  entry->height = h;
  entry->lastUse = ++useClock_;
  cache_.push_back(std::move(entry));
  return cache_.back().get();
}

Vector2 Font::Draw(std::string_view utf8, int pixelSize, Color color, Vector2 topLeft, float scale) {
  RenderSystem* rs = RenderSystem::GetOrAddHeadless();
  if (!rs) return {};
  RenderSystem::Impl& d = rs->impl();
  // In a window of another size than the screen the text is rasterised at the size shown,
  // so the glyphs are sharp there and no pixels are made only to be scaled away.
  int rasterSize = pixelSize;
  if (d.pixelScale() != 1.0f)
    rasterSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(pixelSize) * scale * d.pixelScale())));
  Cached* c = Rasterise(utf8, rasterSize);
  if (!c) return {};
  const float k = static_cast<float>(pixelSize) * scale / static_cast<float>(rasterSize);
  const SDL_FRect dst{topLeft.x, topLeft.y, c->width * k, c->height * k};
  d.CopyTexture(c->texture, nullptr, dst, ToSdlColor(color));
  return {dst.w, dst.h};
}

}  // namespace engine
