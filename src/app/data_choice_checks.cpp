/*
 * Opens a chosen data set through a one-shot Opening object. Its run does a trial connection with
 * the basic information read, disconnects around the use preparation, then connects again under a
 * progress window and checks version, password, operator rights and branch rights in that order.
 * Every failed step goes through refuse, which shows a box, closes the data set and turns OK into
 * ChooseAgain and any other answer into Stopped.
 */
#include "app/data_choice_checks.h"

#include <memory>

#include "data/acc_info.h"
#include "data/acc_info_reader.h"
#include "data/data_infomation.h"
#include "data/data_module.h"
#include "data/data_set_rights.h"
#include "data/system_def.h"
#include "export/version_gate.h"
#include "platform/ui_port.h"

namespace zr {

namespace {

class Opening final {
 public:
  Opening(TDM& dm, TACCINF& accInf, const Environment& env, const DataOpenRequest& request)
      : m_dm(dm), m_accInf(accInf), m_env(env), m_request(request) {}

  DataOpenOutcome run();

 private:
  bool connect() {
    const bool connected = m_dm.fnAccDatConnected(m_request.host, m_request.folder, true);
    // Once any connect of this opening succeeds, m_marked stays true, so close still marks free a
    // data set the trial marked, even after a later connect fails.
    m_marked = m_marked || connected;
    return connected;
  }
  /// The confirmation box of a refusal, then the data set is closed.
  DataOpenOutcome refuse(DataOpenStep step, std::initializer_list<std::string> lines);
  /// Only a data set this opening marked in use is marked free again: a failed connection may
  /// belong to a data set that another program is using.
  void close() { m_dm.AccDatDisconnect(m_request.folder, m_marked, false); }

  TDM& m_dm;
  TACCINF& m_accInf;
  const Environment& m_env;
  const DataOpenRequest& m_request;
  bool m_prepared = false;
  bool m_marked = false;
  bool m_connected = false;
};

// Message kind 3, with the given lines written into Lines from index 0 in order. The outcome
// carries prepared and connected as far as they were reached; for example, a Version refusal gives
// prepared true and connected true.
DataOpenOutcome Opening::refuse(DataOpenStep step, std::initializer_list<std::string> lines) {
  TMessage2InfoRec box;
  FillMessage2InfoRec(3, box);
  std::size_t i = 0;
  for (const std::string& line : lines) box.Lines[i++].Text = line;
  const ModalResult answer = m_dm.ui().showMessage2(box);
  // A refused data set is no longer used by this program: its state goes back to free.
  close();
  return {answer == ModalResult::Ok ? DataOpenResult::ChooseAgain : DataOpenResult::Stopped, step, m_prepared,
          m_connected};
}

DataOpenOutcome Opening::run() {
  if (!connect() || !fnGetAccInfo(m_dm, m_accInf, m_env))
    return refuse(DataOpenStep::TrialOpen, {kMsgDataConnectFailed, kMsgChooseAgain});

  // The preparation runs with the user database disconnected but not marked free, both before and
  // after it, so the in-use mark from the trial stays while shared data is exchanged.
  m_dm.AccDatDisconnect(m_request.folder, false, false);
  const int prepared = m_request.beforeUse ? m_request.beforeUse() : 1;
  m_dm.AccDatDisconnect(m_request.folder, false, false);
  // A refusing preparation shows no box here and always asks for the selection again.
  if (prepared < 1) {
    close();
    return {DataOpenResult::ChooseAgain, DataOpenStep::BeforeUse, false, false};
  }
  m_prepared = true;

  ProgressRequest progress;
  progress.caption = kConnectingCaption;
  progress.infoLabel = kConnectingInfo;
  progress.aviFile = m_request.progressAvi;
  progress.cancelButton = false;
  // The window lives until run returns, so it stays up through the connection, the password dialog
  // and any refusal box.
  const std::unique_ptr<ProgressWindow> window = m_dm.ui().showProgress(progress);

  if (!connect()) return refuse(DataOpenStep::Connect, {kMsgDataConnectFailed, kMsgChooseAgain});
  m_connected = true;
  if (!fnGetAccInfo(m_dm, m_accInf, m_env))
    return refuse(DataOpenStep::BasicInfo, {kMsgDataConnectFailed, kMsgChooseAgain});

  TSystemDef& sys = m_dm.state().sys;
  sys.DataVersion = fnGetDataBaseVer(m_dm);
  if (!IsVersionSupported(sys.DataVersion, m_request.minimumVersion))
    return refuse(DataOpenStep::Version,
                  {kMsgVersionTooOld, std::string(kMsgVersionLabel) + m_request.minimumVersion + kMsgVersionChoose,
                   kMsgChooseAgain});
  if (!InputDataPassword(m_dm.ui(), m_accInf))
    return refuse(DataOpenStep::Password, {kMsgPasswordMismatch, kMsgChooseAgain});
  if (!fnGetExistsOpeDefSisetu(m_dm)) return refuse(DataOpenStep::Rights, {kMsgNoRights, kMsgChooseAgain});
  if (!HasAllSitenRights(m_dm, m_accInf, sys.OpCode))
    return refuse(DataOpenStep::BranchRights, {kMsgNoBranchRights, kMsgChooseAgain});
  return {DataOpenResult::Opened, DataOpenStep::None, true, true};
}

}  // namespace

DataOpenOutcome OpenChosenDataSet(TDM& dm, TACCINF& accInf, const Environment& env, const DataOpenRequest& request) {
  return Opening(dm, accInf, env, request).run();
}

}  // namespace zr
