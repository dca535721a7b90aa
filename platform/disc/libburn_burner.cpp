// LibburnDiscBurner: recorders and writing through libburn, the image through libisofs.
#include "platform/disc/libburn_burner.h"

// libisofs declares `struct burn_source` globally, libburn in its namespace `burn`: the two
// are one C structure, handed over with a cast (ImageSource).
#include <libisofs.h>
#include <libburn.h>

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

#include "platform/disc/burn_files.h"

namespace morvex::disc {
namespace {

using namespace burn;  // the C functions of libburn
using BurnSource = burn::burn_source;

// The messages both libraries queue for us: NOTE and above; neither prints any.
char kQueueSeverity[] = "NOTE";
char kPrintSeverity[] = "NEVER";

std::once_flag g_initOnce;
bool g_initialised = false;
std::mutex g_initMutex;

// Sets up both libraries once per process; true when both are ready.
bool InitialiseLibraries() {
  std::call_once(g_initOnce, [] {
    std::lock_guard lock(g_initMutex);
    if (burn_initialize() != 1) return;
    if (iso_init() < 0) {
      burn_finish();
      return;
    }
    char charset[] = "UTF-8";
    iso_set_local_charset(charset, 0);
    char burnId[] = "libburn : ";
    char isoId[] = "libisofs: ";
    burn_msgs_set_severities(kQueueSeverity, kPrintSeverity, burnId);
    iso_set_msgs_severities(kQueueSeverity, kPrintSeverity, isoId);
    g_initialised = true;
  });
  return g_initialised;
}

// The fifo between the image and the recorder: 2048 chunks of 2048 bytes (4 MiB). Its
// thread refills it in steps of about 50 ms, so 4 MiB carry some 80 MB/s: more than any
// recorder takes (BD 12x about 54 MB/s), a brake for an image file in the page cache,
// which gets 16 MiB.
constexpr int kFifoChunkSize = 2048;
constexpr int kFifoChunks = 2048;
constexpr int kImageFileFifoChunks = 8192;

// How long an unready disc state is polled, and how often.
constexpr auto kPollStep = std::chrono::milliseconds(100);

std::string Trimmed(const char* text, std::size_t size) {
  std::string out(text, strnlen(text, size));
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// The Joliet name length of long names; the size libburn needs for its reasons.
constexpr int kReasonsLength = BURN_REASONS_LEN;

}  // namespace

void FinishDiscLibraries() {
  std::lock_guard lock(g_initMutex);
  if (!g_initialised) return;
  iso_finish();
  burn_finish();
  g_initialised = false;
}

struct LibburnDiscBurner::State {
  struct Recorder {
    std::string text;
    std::string address;
  };

  std::vector<std::string> pseudoDrives;
  bool ready = false;
  std::vector<Recorder> recorders;
  std::string selected;  // the chosen recorder's address ("" none)

  burn_drive_info* grabbed = nullptr;  // the chosen recorder while grabbed
  BurnSettings settings;
  BurnFileList files;
  std::string folder;
  int maxFiles = 0;
  int maxDirectories = 0;

  burn_write_opts* opts = nullptr;
  BurnSource* image = nullptr;  // libisofs' source
  BurnSource* fifo = nullptr;
  burn_disc* disc = nullptr;
  burn_session* session = nullptr;
  burn_track* track = nullptr;
  std::int64_t imageBytes = 0;
  bool writing = false;  // a write was started and not yet seen ended
  bool wroteWell = false;

  std::vector<std::string> messages;

  burn_drive* Drive() const { return grabbed != nullptr ? grabbed->drive : nullptr; }

  void Note(std::string text) { messages.push_back(std::move(text)); }

  void CollectLibraryMessages() {
    char text[BURN_MSGS_MESSAGE_LEN + 1];
    char severity[81];
    int code = 0;
    int osErrno = 0;
    while (burn_msgs_obtain(kQueueSeverity, &code, text, &osErrno, severity) == 1) {
      std::string line = text;
      if (osErrno != 0) line += std::string(" (") + std::strerror(osErrno) + ")";
      Note(std::move(line));
    }
    int imageId = 0;
    char isoText[ISO_MSGS_MESSAGE_LEN + 1];
    while (iso_obtain_msgs(kQueueSeverity, &code, &imageId, isoText, severity) == 1) Note(isoText);
  }

  bool IsPseudo() const { return selected.rfind("stdio:", 0) == 0; }

  // Grabs the chosen recorder when it is not grabbed; false when that fails.
  bool Grab() {
    if (grabbed != nullptr) return true;
    if (!ready || selected.empty()) return false;
    std::string address = selected;
    burn_drive_info* infos = nullptr;
    const int r = burn_drive_scan_and_grab(&infos, address.data(), 1);
    if (r != 1) {
      if (infos != nullptr) burn_drive_info_free(infos);
      CollectLibraryMessages();
      return false;
    }
    grabbed = infos;
    return true;
  }

  void Release(bool eject) {
    if (grabbed == nullptr) return;
    burn_drive_release(grabbed->drive, eject ? 1 : 0);
    burn_drive_info_free(grabbed);
    grabbed = nullptr;
    FreeWriteOptions();
  }

  void FreeWriteOptions() {
    if (opts != nullptr) burn_write_opts_free(opts);
    opts = nullptr;
  }

  // The write options for the chosen recorder with the settings taken.
  burn_write_opts* Options() {
    if (opts != nullptr || Drive() == nullptr) return opts;
    opts = burn_write_opts_new(Drive());
    if (opts == nullptr) return nullptr;
    burn_write_opts_set_perform_opc(opts, settings.performOpc ? 1 : 0);
    burn_write_opts_set_underrun_proof(opts, settings.underrunProtection ? 1 : 0);
    burn_write_opts_set_simulate(opts, 0);
    // A pseudo-drive refuses to leave its "disc" open for a later session.
    burn_write_opts_set_multi(opts, (!settings.finalizeDisc && !IsPseudo()) ? 1 : 0);
    // An image file is synced once, at the end, not every 16 MB (libburn's throttle for
    // slow devices, which a file in the page cache does not need).
    if (IsPseudo()) burn_write_opts_set_stdio_fsync(opts, 1);
    return opts;
  }

  // The disc status, an unready one polled until `timeoutMs` has passed.
  burn_disc_status Status(int timeoutMs) {
    if (!Grab()) return BURN_DISC_UNGRABBED;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    burn_disc_status status = burn_disc_get_status(Drive());
    while (status == BURN_DISC_UNREADY && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(kPollStep);
      status = burn_disc_get_status(Drive());
    }
    return status;
  }

  void FreeImage() {
    if (track != nullptr) burn_track_free(track);
    if (session != nullptr) burn_session_free(session);
    if (disc != nullptr) burn_disc_free(disc);
    track = nullptr;
    session = nullptr;
    disc = nullptr;
    if (fifo != nullptr) burn_source_free(fifo);
    fifo = nullptr;
    if (image != nullptr) {
      image->cancel(image);  // ends libisofs' writer thread if it still runs
      burn_source_free(image);
    }
    image = nullptr;
    imageBytes = 0;
  }

  // Adds the collected files to a new libisofs image; nullptr when that fails.
  IsoImage* MakeIsoImage() {
    IsoImage* iso = nullptr;
    if (iso_image_new(settings.volumeId.c_str(), &iso) < 0) return nullptr;
    iso_image_set_volume_id(iso, settings.volumeId.c_str());
    std::map<std::string, IsoDir*> dirs{{"", iso_image_get_root(iso)}};
    // The directory a relative path lies in (its parents are made first) and its last name.
    const auto split = [&](const std::string& path) {
      const std::size_t slash = path.rfind('/');
      if (slash == std::string::npos) return std::pair(dirs[""], path);
      return std::pair(dirs[path.substr(0, slash)], path.substr(slash + 1));
    };
    bool ok = true;
    for (const std::string& d : files.directories) {
      const auto [parent, name] = split(d);
      IsoDir* made = nullptr;
      ok = ok && parent != nullptr && iso_tree_add_new_dir(parent, name.c_str(), &made) >= 0;
      dirs[d] = made;
    }
    for (const BurnFile& f : files.files) {
      const auto [parent, name] = split(f.relativePath);
      ok = ok && parent != nullptr &&
           iso_tree_add_new_node(iso, parent, name.c_str(), f.sourcePath.c_str(), nullptr) >= 0;
    }
    if (ok) return iso;
    iso_image_unref(iso);
    return nullptr;
  }
};

LibburnDiscBurner::LibburnDiscBurner(std::vector<std::string> pseudoDrives)
    : state_(std::make_unique<State>()) {
  state_->pseudoDrives = std::move(pseudoDrives);
}

LibburnDiscBurner::~LibburnDiscBurner() {
  State& s = *state_;
  if (s.writing && s.Drive() != nullptr) {
    burn_drive_cancel(s.Drive());
    while (burn_drive_get_status(s.Drive(), nullptr) != BURN_DRIVE_IDLE)
      std::this_thread::sleep_for(kPollStep);
  }
  s.FreeImage();
  s.Release(false);
}

bool LibburnDiscBurner::InitializeDevices() {
  State& s = *state_;
  s.recorders.clear();
  s.ready = InitialiseLibraries();
  if (!s.ready) return false;
  burn_drive_info* infos = nullptr;
  unsigned int count = 0;
  int r = 0;
  while ((r = burn_drive_scan(&infos, &count)) == 0) std::this_thread::sleep_for(kPollStep);
  if (r > 0) {
    for (unsigned int i = 0; i < count; ++i) {
      char address[BURN_DRIVE_ADR_LEN] = {};
      if (burn_drive_d_get_adr(infos[i].drive, address) <= 0) continue;
      const std::string text = Trimmed(infos[i].vendor, sizeof infos[i].vendor) + " " +
                               Trimmed(infos[i].product, sizeof infos[i].product) + " (" +
                               address + ")";
      s.recorders.push_back({text, address});
    }
  }
  if (infos != nullptr) burn_drive_info_free(infos);  // every scanned drive let go
  s.CollectLibraryMessages();
  for (const std::string& address : s.pseudoDrives) s.recorders.push_back({address, address});
  return true;
}

std::vector<std::string> LibburnDiscBurner::Recorders() {
  std::vector<std::string> texts;
  for (const State::Recorder& r : state_->recorders) texts.push_back(r.text);
  return texts;
}

bool LibburnDiscBurner::SelectRecorder(const std::string& text) {
  State& s = *state_;
  if (s.writing) return false;
  s.Release(false);
  s.selected.clear();
  for (const State::Recorder& r : s.recorders)
    if (r.text == text) s.selected = r.address;
  if (s.selected.empty()) return false;
  return s.Grab();
}

bool LibburnDiscBurner::TestUnitReady(int timeoutMs) {
  const burn_disc_status status = state_->Status(timeoutMs);
  state_->CollectLibraryMessages();
  return status == BURN_DISC_BLANK || status == BURN_DISC_APPENDABLE || status == BURN_DISC_FULL;
}

bool LibburnDiscBurner::ReadDiscInformation() {
  return DiscState() != kDiscUnreadable;
}

int LibburnDiscBurner::DiscState() {
  const burn_disc_status status = state_->Status(5000);
  state_->CollectLibraryMessages();
  switch (status) {
    case BURN_DISC_BLANK: return kDiscBlank;
    case BURN_DISC_APPENDABLE: return kDiscAppendable;
    case BURN_DISC_FULL: return kDiscComplete;
    default: return kDiscUnreadable;
  }
}

void LibburnDiscBurner::ReleaseAfterCommands() {
  if (!state_->writing) state_->Release(false);
}

void LibburnDiscBurner::ClearImage(int maxFiles, int maxDirectories) {
  State& s = *state_;
  if (s.writing) return;
  s.FreeImage();
  s.files = BurnFileList{};
  s.folder.clear();
  s.maxFiles = maxFiles;
  s.maxDirectories = maxDirectories;
}

void LibburnDiscBurner::ApplySettings(const BurnSettings& settings) {
  State& s = *state_;
  if (s.writing) return;
  s.settings = settings;
  s.FreeWriteOptions();  // made again with these settings
  if (s.Grab()) burn_drive_set_speed(s.Drive(), 0, settings.writeSpeed);
}

std::string LibburnDiscBurner::InsertFolder(const std::string& folder) {
  State& s = *state_;
  BurnFileList list = CollectBurnFiles(folder);
  if (!list.refusal.empty()) {
    s.files = BurnFileList{};
    return list.refusal;
  }
  s.files = std::move(list);
  s.folder = folder;
  return {};
}

void LibburnDiscBurner::RemoveEmptyDirectories() {
  // CollectBurnFiles lists a directory only above a file: there is none to drop.
}

int LibburnDiscBurner::DirectoryCount() { return static_cast<int>(state_->files.directories.size()); }

int LibburnDiscBurner::FileCount() { return static_cast<int>(state_->files.files.size()); }

bool LibburnDiscBurner::BuildImage() {
  State& s = *state_;
  if (s.writing) return false;
  s.FreeImage();
  if (static_cast<std::int64_t>(s.files.files.size()) > s.maxFiles ||
      static_cast<std::int64_t>(s.files.directories.size()) > s.maxDirectories) {
    s.Note("too many files or directories for one image");
    return false;
  }
  if (!s.Grab() || s.Options() == nullptr) {
    s.CollectLibraryMessages();
    return false;
  }
  // On an appendable disc the new session starts at the next writable address.
  int startBlock = 0;
  if (burn_disc_get_status(s.Drive()) == BURN_DISC_APPENDABLE) {
    int lba = 0;
    int nwa = 0;
    if (burn_disc_track_lba_nwa(s.Drive(), s.opts, 0, &lba, &nwa) != 1) {
      s.Note("no next writable address on the disc");
      s.CollectLibraryMessages();
      return false;
    }
    startBlock = nwa;
  }

  IsoImage* iso = s.MakeIsoImage();
  IsoWriteOpts* iopts = nullptr;
  bool built = false;
  if (iso != nullptr && iso_write_opts_new(&iopts, 0) >= 0) {
    iso_write_opts_set_iso_level(iopts, 1);
    iso_write_opts_set_rockridge(iopts, 1);
    iso_write_opts_set_joliet(iopts, s.settings.jolietFileSystem ? 1 : 0);
    iso_write_opts_set_joliet_long_names(iopts, 1);
    iso_write_opts_set_joliet_longer_paths(iopts, 1);
    iso_write_opts_set_ms_block(iopts, static_cast<uint32_t>(startBlock));
    ::burn_source* source = nullptr;
    built = iso_image_create_burn_source(iso, iopts, &source) >= 0;
    s.image = reinterpret_cast<BurnSource*>(source);
  }
  if (iopts != nullptr) iso_write_opts_free(iopts);
  if (iso != nullptr) iso_image_unref(iso);
  if (!built) {
    s.image = nullptr;
    s.CollectLibraryMessages();
    return false;
  }
  s.imageBytes = s.image->get_size(s.image);

  s.fifo = burn_fifo_source_new(s.image, kFifoChunkSize,
                                s.IsPseudo() ? kImageFileFifoChunks : kFifoChunks, 0);
  s.disc = burn_disc_create();
  s.session = burn_session_create();
  s.track = burn_track_create();
  if (s.fifo == nullptr || s.disc == nullptr || s.session == nullptr || s.track == nullptr) {
    s.FreeImage();
    return false;
  }
  burn_disc_add_session(s.disc, s.session, BURN_POS_END);
  burn_track_define_data(s.track, 0, 0, 1, BURN_MODE1);
  burn_track_set_source(s.track, s.fifo);
  burn_session_add_track(s.session, s.track, BURN_POS_END);
  return true;
}

std::int64_t LibburnDiscBurner::ImageBlocks() { return state_->imageBytes / 2048; }

std::int64_t LibburnDiscBurner::AvailableBytes() {
  State& s = *state_;
  if (!s.Grab()) return 0;
  return burn_disc_available_space(s.Drive(), s.Options());
}

bool LibburnDiscBurner::StartWrite() {
  State& s = *state_;
  if (s.writing || s.disc == nullptr || s.Options() == nullptr) return false;
  char reasons[kReasonsLength] = {};
  if (burn_write_opts_auto_write_type(s.opts, s.disc, reasons, 0) == BURN_WRITE_NONE ||
      burn_precheck_write(s.opts, s.disc, reasons, 0) != 1) {
    s.CollectLibraryMessages();
    if (reasons[0] != '\0') s.Note(reasons);
    return false;
  }
  s.wroteWell = false;
  s.writing = true;
  burn_disc_write(s.opts, s.disc);
  return true;
}

std::int64_t LibburnDiscBurner::BytesWritten() {
  State& s = *state_;
  if (!s.writing || s.Drive() == nullptr) return 0;
  burn_progress progress{};
  burn_drive_get_status(s.Drive(), &progress);
  return static_cast<std::int64_t>(progress.sector) * 2048;
}

WritePhase LibburnDiscBurner::Poll() {
  State& s = *state_;
  s.CollectLibraryMessages();
  if (!s.writing) return WritePhase::kEnded;
  const burn_drive_status status = burn_drive_get_status(s.Drive(), nullptr);
  if (status == BURN_DRIVE_IDLE) {
    s.writing = false;
    s.wroteWell = burn_drive_wrote_well(s.Drive()) == 1;
    s.CollectLibraryMessages();
    s.FreeImage();
    return WritePhase::kEnded;
  }
  if (status == BURN_DRIVE_CLOSING_TRACK || status == BURN_DRIVE_CLOSING_SESSION)
    return WritePhase::kClosingTrack;
  return WritePhase::kWriting;
}

bool LibburnDiscBurner::WroteWell() { return state_->wroteWell; }

void LibburnDiscBurner::Cancel() {
  if (state_->writing && state_->Drive() != nullptr) burn_drive_cancel(state_->Drive());
}

void LibburnDiscBurner::Eject() {
  if (!state_->writing) state_->Release(true);
}

std::vector<std::string> LibburnDiscBurner::TakeMessages() {
  state_->CollectLibraryMessages();
  std::vector<std::string> out;
  out.swap(state_->messages);
  return out;
}

}  // namespace morvex::disc
