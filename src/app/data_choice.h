// WizardDataChoice: the wizard's choice of the data set on its data page. It starts the data
// selection module "QvDataSenkaku" by name, opens the chosen data set through the export
// session (every refusal offers the selection again; a cancelled selection reopens the data set
// opened before), and around the use of a data set exchanges it with the shared data area
// (received before use, sent after) and asks the data communication about cloud sharing.
// EndOfUse closes everything when the wizard ends. Messages go through the UI port; the object
// borrows the session, the state and the ports it is given.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zr {

class ExportSession;
class UiPort;
struct LibraryState;

inline constexpr const char* kModuleDataSenkaku = "QvDataSenkaku";

/// The shared data area as the data choice needs it: the data list's view of a data set's
/// folder and the transfer of the data set to and from the area.
class SharedDataPort {
 public:
  struct Place {
    std::string sharePath;  ///< the data set's folder in the shared area
    int netDrive = 0;       ///< 1: the data set belongs to a shared area
    int kyoyuLock = 0;      ///< 1: taken out of the shared area onto this computer
  };
  virtual ~SharedDataPort() = default;
  /// The shared place of the working folder `dataDir`; nullopt when it cannot be found.
  virtual std::optional<Place> LookUp(const std::string& dataDir) = 0;
  /// Receives the data set from the shared area into `dataDir`; 1 when received, 0 when not;
  /// throws with a message for the user.
  virtual int Fetch(const std::string& dataDir) = 0;
  /// Sends the data set in `dataDir` to the shared area; 1 when sent; throws like Fetch.
  virtual int Store(const std::string& dataDir) = 0;
  /// The working folders of the data set's member data sets (consolidated and distributed).
  virtual std::vector<std::string> MemberFolders(const std::string& dataDir) = 0;
};

class WizardDataChoice final {
 public:
  struct Deps {
    UiPort& ui;
    LibraryState& state;
    ExportSession& session;
    /// The data communication's cloud-share operations: (closing, folder) -> its result (1 to 9
    /// refuse). Empty: the cloud is never asked.
    std::function<int(bool closing, const std::string& folder)> cloudShare = {};
    /// The shared data area; null: no shared data areas on this computer.
    SharedDataPort* shared = nullptr;
    /// Waits the given milliseconds (the pause after each use step); empty: no wait.
    std::function<void(int)> wait = {};
  };

  explicit WizardDataChoice(Deps deps);

  /// "データ選択を開く": the rows of listDataInfo after the choice; empty when no data set is
  /// open (only the title row shows).
  std::vector<std::pair<std::string, std::string>> btnDataSentakuClick();

  /// The parameter text of the data selection: its processing type `kind` (3: chosen for
  /// another program), the job's data kind (1 corporations and the like, 2 individuals, else
  /// any) and major data version.
  static std::string SelectionParams(int kind, int dataKind, const std::string& dataVerMajor);

  bool ChooseDataSet(int kind, bool forceDialog);
  int BeforeUse();
  int AfterUse();
  int ReceiveSharedData(bool automatic);
  int SendSharedData(bool automatic);
  int CheckCommunication(bool closing);
  void EndOfUse();

  bool DatConnected = false;
  bool DataOpened = false;
  std::string PrevDataDir;

 private:
  /// Disconnects the user database if connected; with `markFree` the data set goes back to free.
  void disconnect(bool markFree, bool updateList);
  void pause();
  std::vector<std::pair<std::string, std::string>> infoRows() const;

  Deps m_deps;
};

}  // namespace zr
