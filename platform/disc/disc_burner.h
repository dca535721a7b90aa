// What the burn dialog needs of a CD/DVD burner: the recorders, the disc in the chosen
// one, an ISO 9660 image with Joliet and Rock Ridge names built from the burn folder, and
// a write that runs in the background and is polled. The program's burner is
// LibburnDiscBurner (libburn_burner.h); tests script FakeDiscBurner.
//
// Every call is made on the user-interface thread. Texts the dialog posts to its log it
// logs itself; the burner's own messages are taken with TakeMessages.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace morvex::disc {

// The phase of a write, as Poll tells it.
enum class WritePhase {
  kWriting,       // the image is being written (or the write is being set up)
  kClosingTrack,  // the written track is being closed
  kEnded,         // the write has ended, well or not (WroteWell tells)
};

// The write settings the dialog applies before each write.
struct BurnSettings {
  int writeSpeed = 0;               // 0: the recorder's maximum
  bool jolietFileSystem = true;     // Joliet names beside the ISO 9660 ones
  bool underrunProtection = true;
  bool performOpc = true;           // optimum power calibration before writing
  int takeOverSession = 0;          // 0: nothing already on the disc goes into the image
  std::string volumeId;             // the disc's label (the disc keeps what fits)
  bool finalizeDisc = false;        // false: the disc stays open for later sessions

  bool operator==(const BurnSettings&) const = default;
};

// The disc states of DiscState.
inline constexpr int kDiscUnreadable = -1;
inline constexpr int kDiscBlank = 0;
inline constexpr int kDiscAppendable = 1;
inline constexpr int kDiscComplete = 2;

class IDiscBurner {
 public:
  virtual ~IDiscBurner() = default;

  // Reaches the recorders and fills the recorder list. False when no recorder can be
  // reached at all (the list is then empty).
  virtual bool InitializeDevices() = 0;
  // One text per recorder, in the order found; the texts name the recorders in
  // SelectRecorder.
  virtual std::vector<std::string> Recorders() = 0;
  // Makes the recorder named `text` the one the following calls address. False when
  // it cannot be used (the reason is among the messages).
  virtual bool SelectRecorder(const std::string& text) = 0;
  // True when a disc is loaded and ready within `timeoutMs` milliseconds.
  virtual bool TestUnitReady(int timeoutMs) = 0;
  // Reads the disc's information; true when it is valid.
  virtual bool ReadDiscInformation() = 0;
  // kDiscUnreadable, kDiscBlank, kDiscAppendable or kDiscComplete.
  virtual int DiscState() = 0;
  // Lets the recorder go after the commands so far (it is taken again when needed).
  virtual void ReleaseAfterCommands() = 0;

  // Empties the image's file list; the image is to hold at most `maxFiles` files and
  // `maxDirectories` directories.
  virtual void ClearImage(int maxFiles, int maxDirectories) = 0;
  // Takes the settings of the next write.
  virtual void ApplySettings(const BurnSettings& settings) = 0;
  // Puts the burn files of `folder` (CollectBurnFiles) into the image's root, each under
  // its relative path. Returns "" or, when a name cannot be written whole, the text that
  // says so; the image is then left empty.
  virtual std::string InsertFolder(const std::string& folder) = 0;
  // Drops the image's directories that hold no file.
  virtual void RemoveEmptyDirectories() = 0;
  // The image's directories (the root not counted) and files.
  virtual int DirectoryCount() = 0;
  virtual int FileCount() = 0;
  // Builds the image for the disc in the recorder; false when it cannot be built.
  virtual bool BuildImage() = 0;
  // The built image's size in 2048-byte blocks.
  virtual std::int64_t ImageBlocks() = 0;
  // The bytes the disc can still take.
  virtual std::int64_t AvailableBytes() = 0;
  // Starts writing the built image and returns at once; false when the write was
  // refused before it began (the reason is among the messages).
  virtual bool StartWrite() = 0;
  // The bytes written so far by the running write.
  virtual std::int64_t BytesWritten() = 0;
  // The running write's phase.
  virtual WritePhase Poll() = 0;
  // After kEnded: true when the whole image was written.
  virtual bool WroteWell() = 0;
  // Asks the running write to stop; it then ends, not well.
  virtual void Cancel() = 0;
  // Opens the recorder's tray.
  virtual void Eject() = 0;
  // The burner's messages since the last call, oldest first.
  virtual std::vector<std::string> TakeMessages() = 0;
};

}  // namespace morvex::disc
