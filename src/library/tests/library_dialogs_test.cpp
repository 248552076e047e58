// The library's real dialogs on the offscreen platform: the message boxes, the input box, the
// progress window and a module window, each driven with QTest and kept as a screenshot in the
// artifacts folder.
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QMainWindow>
#include <QMovie>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

#include "library/call_module.h"
#include "library/forms/anime_progress_dialog.h"
#include "library/forms/busy_indicator.h"
#include "library/forms/era_date_edit.h"
#include "library/forms/file_operation_box.h"
#include "library/forms/input_dlg_box.h"
#include "library/forms/message_box2_dialog.h"
#include "library/forms/message_box_dialog.h"
#include "library/forms/module_dialog.h"
#include "library/forms/qt_ui_port.h"
#include "library/forms/tusin_settei_dialog.h"
#include "library/forms/which_data_set_box.h"
#include "library/module_registry.h"
#include "library/periphery_modules.h"
#include "testsupport/scripted_ui.h"
#include "testsupport/temp_dir.h"

namespace zr {

namespace {

// The screenshot goes to the folder named by ZR_ARTIFACTS, or to the temporary folder, and the
// folder is created if missing. QVERIFY inside this void helper records the failure and returns
// only from the helper, so the calling test runs on.
void saveShot(QWidget& w, const QString& name) {
  const QString artifacts = qEnvironmentVariable("ZR_ARTIFACTS", QDir::tempPath());
  QDir().mkpath(artifacts);
  QVERIFY(w.grab().save(artifacts + QLatin1Char('/') + name));
}

// Finds a child widget by its object name. When the name is absent a warning naming it is logged
// and nullptr is still returned.
template <class T>
T* child(QWidget& parent, const char* name) {
  T* w = parent.findChild<T*>(QString::fromLatin1(name));
  if (w == nullptr) qWarning("no child %s", name);
  return w;
}

// Preset 3, going by the tests below, gives the confirmation title and the OK and Cancel buttons.
// Only the first two of the record's ten lines are filled.
TMessage2InfoRec connectFailed() {
  TMessage2InfoRec rec;
  FillMessage2InfoRec(3, rec);
  rec.Lines[0].Text = "データの接続に失敗しました。";
  rec.Lines[1].Text = "データ選択画面を開き、別のデータを選択しますか？";
  return rec;
}

// A one-frame GIF of one pixel.
const std::string kGif(
    "GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff\x21\xf9\x04\x00\x00\x00\x00\x00"
    "\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00\x3b",
    43);

}  // namespace

// Each private slot is one QtTest test function, run in declaration order between initTestCase and
// cleanupTestCase. Tests of modal calls queue a zero-delay QTimer first. It fires only inside the
// modal event loop the call starts, then finds the dialog through activeModalWidget and presses a
// button so the call can return.
class LibraryDialogsTest : public QObject {
  Q_OBJECT

 public slots:
  // Stands in for the desktop's URL handler, so a clicked link opens nothing.
  void openUrl(const QUrl& url) { m_opened.push_back(url.toString()); }

 private slots:
  // Every https link clicked in any test reaches openUrl instead of a browser. The slot is found
  // by its name string, so it has to stay a public slot with that name.
  void initTestCase() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "openUrl"); }
  void cleanupTestCase() { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }

  // OK returns 1, while Cancel and Esc both return 2. A fresh box is built for each row, and only
  // the first row saves a screenshot.
  void aConfirmationShowsOkAndCancelAndReturnsTheirResults() {
    struct Row {
      const char* name;
      const char* press;  // a button's name, or "esc"
      int result;
    };
    const Row rows[] = {{"OK gives 1", "button0", 1}, {"Cancel gives 2", "button1", 2}, {"Esc gives 2", "esc", 2}};
    for (const Row& row : rows) {
      TMessage2InfoRec rec = connectFailed();
      TMessageBox2 box(rec, nullptr);
      box.show();
      QVERIFY(QTest::qWaitForWindowExposed(&box));
      QCOMPARE(box.windowTitle(), QStringLiteral("確認"));
      QCOMPARE(child<QPushButton>(box, "button0")->text(), QStringLiteral("OK(&O)"));
      QCOMPARE(child<QPushButton>(box, "button1")->text(), QStringLiteral("ｷｬﾝｾﾙ(&C)"));
      QVERIFY(box.findChild<QPushButton*>(QStringLiteral("button2")) == nullptr);
      QCOMPARE(child<QLabel>(box, "line1")->text(), QStringLiteral("データ選択画面を開き、別のデータを選択しますか？"));
      if (row.result == 1) saveShot(box, QStringLiteral("message-box2-confirmation.png"));
      if (QString::fromLatin1(row.press) == QLatin1String("esc")) {
        QTest::keyClick(&box, Qt::Key_Escape);
      } else {
        QTest::mouseClick(child<QPushButton>(box, row.press), Qt::LeftButton);
      }
      // Pressing either button or Esc must close the box before its result is read.
      QVERIFY2(!box.isVisible(), row.name);
      QCOMPARE(box.result(), row.result);
    }
  }

  // Show blocks in its own event loop. The queued timer runs inside that loop and clicks the
  // second button, so Show returns Cancel.
  void theModalShowReturnsThePressedButton() {
    TMessage2InfoRec rec = connectFailed();
    QTimer::singleShot(0, [] {
      auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      QVERIFY(box != nullptr);
      QTest::mouseClick(box->findChild<QPushButton*>(QStringLiteral("button1")), Qt::LeftButton);
    });
    QCOMPARE(TMessageBox2::Show(rec, nullptr), ModalResult::Cancel);
  }

  // Four buttons are requested but only the first three are built. The third takes its custom
  // caption and must grow wider than 75 pixels to fit it. A line with a Link is drawn underlined
  // and blue with a pointing hand, and a line with a Color takes that colour.
  void fourButtonsInTheSetShowTheFirstThree() {
    TMessage2InfoRec rec;
    FillMessage2InfoRec(0, rec);
    rec.Buttons = msg2Bit(Msg2Button::Yes) | msg2Bit(Msg2Button::No) | msg2Bit(Msg2Button::Cancel) |
                  msg2Bit(Msg2Button::NoToAll);
    rec.ButtonCaptions[2] = "今回は保存しない";
    rec.Lines[0].Text = "共有データの自動保管を行いますか？";
    rec.Lines[1].Text = "保管しない場合、他のコンピュータから最新のデータを利用できません。";
    rec.Lines[2].Text = "詳しくは操作説明書をご覧下さい。";
    rec.Lines[2].Link = "https://example.invalid/manual";
    rec.Lines[3].Text = "赤い注意の行";
    rec.Lines[3].Color = kColorRed;
    TMessageBox2 box(rec, nullptr);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QCOMPARE(box.windowTitle(), QStringLiteral("警告"));
    QCOMPARE(child<QPushButton>(box, "button0")->text(), QStringLiteral("はい(&Y)"));
    QCOMPARE(child<QPushButton>(box, "button1")->text(), QStringLiteral("いいえ(&N)"));
    QCOMPARE(child<QPushButton>(box, "button2")->text(), QStringLiteral("今回は保存しない"));
    QVERIFY(box.findChild<QPushButton*>(QStringLiteral("button3")) == nullptr);
    QPushButton* wide = child<QPushButton>(box, "button2");
    QVERIFY(wide->width() > 75);
    QVERIFY(wide->width() >= wide->fontMetrics().horizontalAdvance(wide->text()));
    QLabel* link = child<QLabel>(box, "line2");
    QVERIFY(link->font().underline());
    QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(link->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    QCOMPARE(child<QLabel>(box, "line3")->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    // Each of the four filled lines must lie inside the box and be wide enough for its text.
    for (int i = 0; i < 4; ++i) {
      QLabel* line = child<QLabel>(box, QStringLiteral("line%1").arg(i).toLatin1().constData());
      QVERIFY2(line->geometry().right() < box.width(), "a line is cut off");
      QVERIFY(line->width() >= line->fontMetrics().horizontalAdvance(line->text()));
    }
    QVERIFY(wide->geometry().right() < box.width() && wide->geometry().bottom() < box.height());
    saveShot(box, QStringLiteral("message-box2-three-of-four.png"));
    // The click goes through the https handler set in initTestCase. The link turns purple, and the
    // box stays open until done closes it.
    QTest::mouseClick(link, Qt::LeftButton);
    QCOMPARE(m_opened, QStringList{QStringLiteral("https://example.invalid/manual")});
    QCOMPARE(link->palette().color(QPalette::WindowText), QColor(128, 0, 128));
    QVERIFY(box.isVisible());
    box.done(7);
  }

  // The copy holds the title between dashed rules, then all ten lines. The eight empty lines still
  // add a newline each, so nine newlines follow the second line.
  void ctrlCCopiesTheTitleAndAllTenLines() {
    TMessage2InfoRec rec = connectFailed();
    TMessageBox2 box(rec, nullptr);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
    const QString expected = QStringLiteral(
        "---------------------------\n確認\n---------------------------\n"
        "データの接続に失敗しました。\nデータ選択画面を開き、別のデータを選択しますか？\n\n\n\n\n\n\n\n\n");
    QCOMPARE(QGuiApplication::clipboard()->text(), expected);
    QGuiApplication::clipboard()->clear();
    // Ctrl with keypad 3 is a second shortcut and must copy the same text.
    QTest::keyClick(&box, Qt::Key_3, Qt::ControlModifier | Qt::KeypadModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), expected);
    QVERIFY(box.isVisible());
    box.done(2);
  }

  // In agreement mode 1 the check box takes focus and holds back the first button until it is
  // ticked. The click at x 6 lands on the indicator. storeAgreement writes the tick back into the
  // caller's rec, where AgreeState reads 1.
  void theAgreementBoxHoldsTheFirstButtonInMode1() {
    TMessage2InfoRec rec = connectFailed();
    rec.AgreeMode = 1;
    rec.AgreeCaption = "上記の内容に同意する";
    TMessageBox2 box(rec, nullptr);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QCheckBox* agree = child<QCheckBox>(box, "agree");
    QVERIFY(agree->isVisible());
    QVERIFY(agree->hasFocus());
    QPushButton* ok = child<QPushButton>(box, "button0");
    QVERIFY(!ok->isEnabled());
    saveShot(box, QStringLiteral("message-box2-agreement.png"));
    QTest::mouseClick(agree, Qt::LeftButton, {}, QPoint(6, agree->height() / 2));
    QVERIFY(ok->isEnabled());
    QTest::mouseClick(ok, Qt::LeftButton);
    box.storeAgreement();
    QCOMPARE(rec.AgreeState, std::uint8_t{1});
    QCOMPARE(box.result(), 1);
  }

  // The first box lives in an inner block so it is destroyed before the second is built on the
  // same ui. Kind 2 with details is 504 by 293, with the memo, the default agreement caption and a
  // red message. OK waits for the tick.
  void theOlderBoxShowsItsDetailsOnlyWhenThereAreSome() {
    testing::ScriptedUi ui;
    TMessageInfoRec rec;
    FillMessageInfoRec(rec);
    rec.Kind = 2;
    rec.Title = "共有データ";
    rec.Message = "共有サーバー上のデータ領域が見つかりません。\r処理を続行しますか？";
    rec.Details = {"共有データパス: /mnt/share/DATA/00001", "データ名: 株式会社テスト商事 第12期"};
    {
      TMessageBox box(ui, rec, nullptr);
      box.show();
      QVERIFY(QTest::qWaitForWindowExposed(&box));
      QCOMPARE(box.size(), QSize(504, 293));
      QVERIFY(child<QPlainTextEdit>(box, "details")->isVisible());
      QCOMPARE(child<QCheckBox>(box, "agree")->text(), QStringLiteral("同意する"));
      QCOMPARE(child<QLabel>(box, "message")->palette().color(QPalette::WindowText), QColor(255, 0, 0));
      QPushButton* ok = child<QPushButton>(box, "ok");
      QVERIFY(!ok->isEnabled());
      saveShot(box, QStringLiteral("message-box-details.png"));
      child<QCheckBox>(box, "agree")->setChecked(true);
      QVERIFY(ok->isEnabled());
      QTest::mouseClick(ok, Qt::LeftButton);
      QCOMPARE(box.result(), 1);
    }
    // Kind 1 without details shrinks to 504 by 143 and has no Cancel button, yet Esc still returns
    // 2.
    rec.Kind = 1;
    rec.Details.clear();
    TMessageBox box(ui, rec, nullptr);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QCOMPARE(box.size(), QSize(504, 143));
    QVERIFY(!child<QPlainTextEdit>(box, "details")->isVisible());
    QVERIFY(box.findChild<QPushButton*>(QStringLiteral("cancel")) == nullptr);
    saveShot(box, QStringLiteral("message-box-plain.png"));
    QTest::keyClick(&box, Qt::Key_Escape);
    QCOMPARE(box.result(), 2);
  }

  // Real key events pass through the filter, so the field keeps only the accepted characters. The
  // backspace that follows must still remove the last one, because every filter lets backspace
  // through.
  void theTextFieldTakesOnlyWhatItsFilterLetThrough() {
    struct Row {
      const char* name;
      InputKeyFilter filter;
      const char* typed;
      const char* text;
    };
    const Row rows[] = {
        {"10", InputKeyFilter::Numeric, "a1-.b2", "1-.2"},
        {"20", InputKeyFilter::Letters, "a1-B.", "aB"},
        {"30", InputKeyFilter::Alphanumeric, "a1-B.", "a1B"},
        {"40", InputKeyFilter::FileName, "a*b/c:d?e", "abcde"},
        {"0", InputKeyFilter::None, "a*b/c", "a*b/c"},
    };
    testing::ScriptedUi ui;
    const EraCalendar eras;
    for (const Row& row : rows) {
      InputRequest request;
      request.title = "ファイル名";
      request.message = "ファイル名を入力して下さい。";
      request.keyFilter = row.filter;
      TInputDlgBox box(ui, request, eras, nullptr);
      box.show();
      QVERIFY(QTest::qWaitForWindowExposed(&box));
      QLineEdit* text = child<QLineEdit>(box, "text");
      QTest::keyClicks(text, QString::fromLatin1(row.typed));
      QCOMPARE(text->text(), QString::fromLatin1(row.text));
      QTest::keyClick(text, Qt::Key_Backspace);
      QCOMPARE(text->text(), QString::fromLatin1(row.text).chopped(1));
      box.done(2);
    }
  }

  // A Secret field echoes '*'. OK while it is empty keeps the box open and reports the refusal
  // once through the ui as information. maxLength 8 cuts the nine typed characters to eight.
  // showSecret switches the echo to Normal, and an accepted OK writes the text into request.value.
  void aRequiredInputRefusesOkWhileEmpty() {
    testing::ScriptedUi ui;
    const EraCalendar eras;
    InputRequest request;
    request.kind = InputKind::Secret;
    request.title = "パスワードの確認";
    request.message = "パスワードを入力して下さい。";
    request.maxLength = 8;
    request.hint = "パスワード(英数字8文字以内)を入力し、[OK]ボタンを押して下さい。3回続けて失敗すると「データ選択」画面に戻ります。";
    TInputDlgBox box(ui, request, eras, nullptr);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QLineEdit* text = child<QLineEdit>(box, "text");
    QCOMPARE(text->echoMode(), QLineEdit::Password);
    QCOMPARE(text->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, text), int('*'));
    QTest::mouseClick(child<QPushButton>(box, "ok"), Qt::LeftButton);
    QVERIFY(box.isVisible());
    QCOMPARE(ui.lines(), std::vector<std::string>{"information: 入力してから[OK]ボタンを押して下さい。"});
    QTest::keyClicks(text, QStringLiteral("abc123XYZ"));
    QCOMPARE(text->text(), QStringLiteral("abc123XY"));
    child<QCheckBox>(box, "showSecret")->setChecked(true);
    QCOMPARE(text->echoMode(), QLineEdit::Normal);
    QCOMPARE(child<QCheckBox>(box, "showSecret")->text(), QStringLiteral("伏字にせず入力"));
    saveShot(box, QStringLiteral("input-box-secret.png"));
    QTest::mouseClick(child<QPushButton>(box, "ok"), Qt::LeftButton);
    QCOMPARE(box.result(), 1);
    QCOMPARE(request.value, std::string("abc123XY"));
  }

  // Choice, Amount and Period each use a fresh request and box, since the result is written back
  // into the request given to the box.
  void theChoiceAndTheAmountAndThePeriod() {
    testing::ScriptedUi ui;
    const EraCalendar eras;
    {
      InputRequest request;
      request.kind = InputKind::Choice;
      request.title = "担当者";
      request.message = "担当者を選択して下さい。";
      request.required = true;
      request.choices = {"経理 太郎", "総務 花子"};
      TInputDlgBox box(ui, request, eras, nullptr);
      box.show();
      QVERIFY(QTest::qWaitForWindowExposed(&box));
      QTest::mouseClick(child<QPushButton>(box, "ok"), Qt::LeftButton);
      QCOMPARE(ui.lines(), std::vector<std::string>{"information: 入力または選択してから[OK]ボタンを押して下さい。"});
      // After the refused OK the second entry is chosen, and its text becomes the value.
      child<QComboBox>(box, "choice")->setCurrentIndex(1);
      saveShot(box, QStringLiteral("input-box-choice.png"));
      QTest::mouseClick(child<QPushButton>(box, "ok"), Qt::LeftButton);
      QCOMPARE(request.value, std::string("総務 花子"));
    }
    struct AmountRow {
      const char* typed;
      const char* shown;
      const char* value;
    };
    // Separators appear as the keys are typed. In "12a.3" the letter and the point are refused,
    // leaving 123. An empty field still returns "0".
    const AmountRow amounts[] = {{"-1234567", "-1,234,567", "-1234567"}, {"12a.3", "123", "123"}, {"", "", "0"}};
    for (const AmountRow& row : amounts) {
      InputRequest request;
      request.kind = InputKind::Amount;
      request.title = "金額";
      request.message = "金額を入力して下さい。";
      TInputDlgBox box(ui, request, eras, nullptr);
      box.show();
      QVERIFY(QTest::qWaitForWindowExposed(&box));
      QLineEdit* amount = child<QLineEdit>(box, "amount");
      QVERIFY(amount->alignment() & Qt::AlignRight);
      QTest::keyClicks(amount, QString::fromLatin1(row.typed));
      QCOMPARE(amount->text(), QString::fromLatin1(row.shown));
      if (QByteArray(row.typed) == "-1234567") saveShot(box, QStringLiteral("input-box-amount.png"));
      QTest::mouseClick(child<QPushButton>(box, "ok"), Qt::LeftButton);
      QCOMPARE(box.result(), 1);
      QCOMPARE(request.value, std::string(row.value));
    }
    InputRequest request;
    request.kind = InputKind::Period;
    request.title = "期間の指定";
    request.message = "処理する期間を指定して下さい。";
    request.dateMin = DateTime::date(2024, 4, 1);
    request.dateMax = DateTime::date(2025, 3, 31);
    request.dateFrom = DateTime::date(2024, 4, 1);
    request.dateTo = DateTime::date(2025, 3, 31);
    TInputDlgBox box(ui, request, eras, nullptr);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    auto* to = box.findChild<EraDateEdit*>(QStringLiteral("dateTo"));
    QVERIFY(to != nullptr);
    // 31 March 2025 falls in Reiwa 7, since 2019 is Reiwa 1, so the edit shows the Reiwa era and
    // "07/03/31".
    QCOMPARE(to->findChild<QComboBox*>(QStringLiteral("era"))->currentText(), QStringLiteral("令和"));
    QCOMPARE(to->findChild<QLineEdit*>(QStringLiteral("ymd"))->text(), QStringLiteral("07/03/31"));
    QPushButton* ok = child<QPushButton>(box, "ok");
    QVERIFY(ok->isEnabled());
    saveShot(box, QStringLiteral("input-box-period.png"));
    // Moving the end one day past dateMax disables OK at once. A date inside the limits enables it
    // again.
    to->setDate(DateTime::date(2025, 4, 1));
    QVERIFY(!ok->isEnabled());
    to->setDate(DateTime::date(2024, 9, 30));
    QTest::mouseClick(ok, Qt::LeftButton);
    QCOMPARE(box.result(), 1);
    // OK writes both ends back: the changed dateTo and the untouched dateFrom.
    QCOMPARE(request.dateTo, DateTime::date(2024, 9, 30));
    QCOMPARE(request.dateFrom, DateTime::date(2024, 4, 1));
  }

  // A missing file and the .avi file both fall back to the built-in BusyIndicator, and only the
  // GIF is played as a QMovie. The owner is disabled while the window shows and enabled again once
  // Close has cleared Handle.
  void theProgressWindowPlaysWhatItCanAndDisablesItsParent() {
    testing::TempDir dir;
    dir.write("progress.gif", kGif);
    dir.write("progress.avi", std::string("RIFF\x10\x00\x00\x00" "AVI LIST", 16));
    struct Row {
      const char* name;
      std::string file;
      bool movie;
      bool indicator;
      bool cancel;
      LabelPosition position;
    };
    const Row rows[] = {
        {"missing: the built-in indicator", dir.file("none.avi"), false, true, false, LabelPosition::Right},
        {"avi", dir.file("progress.avi"), false, true, true, LabelPosition::Right},
        {"gif", dir.file("progress.gif"), true, false, false, LabelPosition::Bottom},
    };
    QMainWindow owner;
    owner.resize(600, 400);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    for (const Row& row : rows) {
      TxAnimeProgressDialog progress;
      progress.SetCaption("接続中");
      progress.SetInfoLabel("会計データに接続中です…");
      progress.AviFile = row.file;
      progress.CancelBtnShow = row.cancel;
      progress.LabelPosition = row.position;
      progress.Show(&owner);
      QDialog* form = progress.Handle();
      QVERIFY(form != nullptr);
      QVERIFY(QTest::qWaitForWindowExposed(form));
      QCOMPARE(form->windowTitle(), QStringLiteral("接続中"));
      QCOMPARE(form->size(), QSize(380, 100));
      QVERIFY2(!owner.isEnabled(), row.name);
      QVERIFY(form->isEnabled());
      QCOMPARE(form->findChild<QMovie*>() != nullptr, row.movie);
      QCOMPARE(dynamic_cast<BusyIndicator*>(form->findChild<QWidget*>(QStringLiteral("animation"))) != nullptr,
               row.indicator);
      auto* cancel = form->findChild<QPushButton*>(QStringLiteral("cancel"));
      QCOMPARE(cancel != nullptr, row.cancel);
      QLabel* info = child<QLabel>(*form, "info");
      // The info label must fit inside the fixed 380 by 100 form at its full text width.
      QVERIFY(info->geometry().right() <= form->width() && info->geometry().bottom() <= form->height());
      QVERIFY(info->width() >= info->fontMetrics().horizontalAdvance(info->text()));
      if (cancel != nullptr) {
        // Only the row that asks for a Cancel button gets one, and clicking it sets Cancelled.
        QTest::mouseClick(cancel, Qt::LeftButton);
        QVERIFY(progress.Cancelled());
      }
      progress.SetInfoLabel("共有データから受信中…");
      QCOMPARE(info->text(), QStringLiteral("共有データから受信中…"));
      saveShot(*form, QStringLiteral("progress-%1.png").arg(QString::fromLatin1(row.name)));
      progress.Close();
      QVERIFY(progress.Handle() == nullptr);
      QVERIFY(owner.isEnabled());
    }
  }

  // The onShow handler runs while the progress window is the active modal widget. Its exception
  // reaches the caller of showProgress only after the window is closed. No modal widget or
  // TxProgressForm top-level window is left behind.
  void theModalProgressRunsItsHandlerAndThrowsAgainAfterClosing() {
    QtUiPort ui;
    ProgressRequest request;
    request.caption = "共有データ送信中";
    request.infoLabel = "共有データへ送信中…";
    request.cancelButton = false;
    bool ranShown = false;
    request.onShow = [&](ProgressWindow& window) {
      ranShown = QApplication::activeModalWidget() != nullptr;
      window.setInfoLabel("送信しています");
      throw std::runtime_error("共有サーバーに接続できません。");
    };
    bool thrown = false;
    try {
      (void)ui.showProgress(request);
    } catch (const std::runtime_error& e) {
      thrown = QString::fromUtf8(e.what()) == QStringLiteral("共有サーバーに接続できません。");
    }
    QVERIFY(thrown);
    QVERIFY(ranShown);
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    for (QWidget* w : QApplication::topLevelWidgets())
      QVERIFY2(w->objectName() != QStringLiteral("TxProgressForm"), "the window is freed");
  }

  // The data-communication module returns 1 and stays kept while its window, found by title, is
  // open. After Esc has hidden it, a call whose module has no interface reports the error through
  // the ui and returns -1, and the kept count is 0.
  void aPeripheryModuleOpensWithItsCaption() {
    testing::ScriptedUi ui;
    HostQueryFn host = [](int, const std::string&) { return 0; };
    ModuleRegistry registry;
    RegisterLibraryModules(registry, {ui, host, &MakeModuleDialog});
    QCOMPARE(CallModule(registry, ui, "qvdatatusin", 0, ""), 1);
    QCOMPARE(registry.KeptCount(), std::size_t{1});
    QWidget* window = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w->windowTitle() == QStringLiteral("データ通信")) window = w;
    QVERIFY(window != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    saveShot(*window, QStringLiteral("module-data-tusin.png"));
    QTest::keyClick(window, Qt::Key_Escape);
    QVERIFY(!window->isVisible());
    QCOMPARE(CallModule(registry, ui, "QvDataSenkaku", 1, "SyoriType=3"), -1);
    QCOMPARE(registry.KeptCount(), std::size_t{0});
    QCOMPARE(ui.lines(), (std::vector<std::string>{
                             "error: 処理を起動するためのインターフェースが実装されていません。\rライブラリのロードに失敗した可能性があります。"}));
  }

  // The communication settings show a data set's cloud line and store what the box says on OK
  // (only when it changed); Esc stores nothing; a failed write keeps the window open; without a
  // data folder or a readable setting the window does not open.
  void theCommunicationSettingsSetTheCloudLine() {
    testing::ScriptedUi ui;
    HostQueryFn host = [](int, const std::string&) { return 0; };
    std::map<std::string, bool> lines{{"/data/0001", false}};
    std::vector<std::string> writes;
    bool writeFails = false;
    LibraryModuleDeps deps{ui, host, &MakeModuleDialog};
    // A folder missing from the map reads as nullopt, the unreadable case.
    deps.cloudLines.read = [&](const std::string& folder) -> std::optional<bool> {
      const auto it = lines.find(folder);
      if (it == lines.end()) return std::nullopt;
      return it->second;
    };
    // Every attempt is logged before the failure switch is checked, so a failed write still
    // appears in writes but leaves the map unchanged.
    deps.cloudLines.write = [&](const std::string& folder, bool on) {
      writes.push_back(folder + (on ? "=1" : "=0"));
      if (writeFails) return false;
      lines[folder] = on;
      return true;
    };
    deps.makeTusinSetteiView = &TusinSetteiDialog::create;
    ModuleRegistry registry;
    RegisterLibraryModules(registry, deps);
    // The helper builds a fresh module for each run and queues the step to run inside the modal
    // Execute. It returns Execute's result with CloudLineSet. -2 marks a module of the wrong type.
    const auto open = [&](const std::string& folder, const std::function<void(TusinSetteiDialog&)>& step) {
      std::unique_ptr<LibraryModule> module = registry.CreateModuleByName("QvTusinSettei");
      auto* settings = dynamic_cast<TfrmTusinSettei*>(module.get());
      if (settings == nullptr) return std::pair<int, bool>{-2, false};
      settings->SetParams({"SyoriType=1", "DataDir=" + folder, "FormStyle=2"});
      QTimer::singleShot(0, [step] {
        auto* d = dynamic_cast<TusinSetteiDialog*>(QApplication::activeModalWidget());
        QVERIFY(d != nullptr);
        step(*d);
        // Rejecting a window the step left open ends Execute, so a step that keeps the window open
        // still returns, with 2.
        if (d->isVisible()) d->reject();
      });
      const int result = settings->Execute(true);
      return std::pair<int, bool>{result, settings->CloudLineSet()};
    };
    // Ticked and confirmed with F12: the line is set.
    auto r = open("/data/0001", [](TusinSetteiDialog& d) {
      QCOMPARE(d.windowTitle(), QStringLiteral("通信設定"));
      QVERIFY(!d.cloudLineBox()->isChecked());
      QTest::keyClick(d.cloudLineBox(), Qt::Key_Space);
      saveShot(d, QStringLiteral("module-tusin-settei.png"));
      QTest::keyClick(&d, Qt::Key_F12);
    });
    QCOMPARE(r.first, 1);
    QVERIFY(r.second);
    QCOMPARE(writes, std::vector<std::string>{"/data/0001=1"});
    // Untick, then Esc: nothing is written and the line stays set.
    r = open("/data/0001", [](TusinSetteiDialog& d) {
      QVERIFY(d.cloudLineBox()->isChecked());
      QTest::keyClick(d.cloudLineBox(), Qt::Key_Space);
      QTest::keyClick(&d, Qt::Key_Escape);
    });
    QCOMPARE(r.first, 2);
    QVERIFY(r.second);
    QCOMPARE(writes.size(), std::size_t{1});
    // OK without a change writes nothing.
    r = open("/data/0001", [](TusinSetteiDialog& d) { QTest::keyClick(&d, Qt::Key_F12); });
    QCOMPARE(r.first, 1);
    QCOMPARE(writes.size(), std::size_t{1});
    // A write that fails keeps the window open and the line as it was.
    writeFails = true;
    // The refused write keeps the window open, so the helper's reject ends it with 2 and the line
    // stays set.
    r = open("/data/0001", [](TusinSetteiDialog& d) {
      QTest::keyClick(d.cloudLineBox(), Qt::Key_Space);
      QTest::keyClick(&d, Qt::Key_F12);
      QVERIFY(d.isVisible());
    });
    QCOMPARE(r.first, 2);
    QVERIFY(r.second);
    // No data folder, or one whose setting cannot be read: refused before a window opens.
    std::unique_ptr<LibraryModule> module = registry.CreateModuleByName("QvTusinSettei");
    auto* settings = dynamic_cast<TfrmTusinSettei*>(module.get());
    QVERIFY(settings != nullptr);
    settings->SetParams({"SyoriType=1", "FormStyle=2"});
    // Both refusals return -1 before any window opens. After both, the ui holds one error line,
    // the no-data message.
    QCOMPARE(settings->Execute(true), -1);
    settings->SetParams({"SyoriType=1", "DataDir=/data/unknown", "FormStyle=2"});
    QCOMPARE(settings->Execute(true), -1);
    QVERIFY(!settings->CloudLineSet());
    QCOMPARE(ui.lines(), std::vector<std::string>{std::string("error: ") + kTusinSetteiNoData});
  }

  // A save box has no default-folder option. The combo lists the history with the first entry
  // current.
  void theSaveBoxTakesAFolderFromTheHistoryOrTheChooser() {
    testing::ScriptedUi ui;
    FileOperationRequest request;
    request.title = "データの保存";
    request.text = "選択中のデータを保存します。";
    request.label = "保存先の場所:";
    request.history = {"/home/op/backup", "/mnt/usb"};
    TFileOperationBox box(ui, request, nullptr);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QCOMPARE(box.windowTitle(), QStringLiteral("データの保存"));
    QVERIFY(box.findChild<QRadioButton*>(QStringLiteral("fromDefault")) == nullptr);
    QComboBox* folder = child<QComboBox>(box, "folder");
    QCOMPARE(folder->count(), 2);
    QCOMPARE(folder->currentText(), QStringLiteral("/home/op/backup"));
    saveShot(box, QStringLiteral("file-operation-box-save.png"));

    // An empty folder is refused and the box stays; the chooser fills the folder.
    folder->setCurrentText(QStringLiteral("  "));
    QTest::mouseClick(child<QPushButton>(box, "ok"), Qt::LeftButton);
    QVERIFY(box.isVisible());
    ui.answer(ModalResult::Ok, "/srv/chosen");
    QTest::mouseClick(child<QPushButton>(box, "browse"), Qt::LeftButton);
    QCOMPARE(folder->currentText(), QStringLiteral("/srv/chosen"));
    QTest::mouseClick(child<QPushButton>(box, "ok"), Qt::LeftButton);
    QCOMPARE(box.result(), 1);
    QCOMPARE(request.folder, std::string("/srv/chosen"));
    QVERIFY(!request.fromDefault);
    QCOMPARE(ui.lines(), (std::vector<std::string>{"information: 保存先の場所を入力または選択して下さい。",
                                                   "folder[保存先の場所の選択]"}));
  }

  // A restore with a defaultFolder offers two options, with the own-folder one checked first.
  // Choosing the default disables the combo and browse. OK then stores defaultFolder with
  // fromDefault set, and nothing is reported through the ui.
  void theRestoreBoxOffersTheDefaultFolder() {
    testing::ScriptedUi ui;
    FileOperationRequest request;
    request.kind = FileOperationRequest::Kind::Restore;
    request.title = "データの復元";
    request.text = "指定された保存先の場所にバックアップファイルがある場合は、商号、会計期間および仕訳数をチェックし、"
                   "条件が満たされれば復元されます。";
    request.label = "保存先の場所:";
    request.history = {"/mnt/usb"};
    request.defaultFolder = "/var/lib/zeimon/backup";
    QTimer::singleShot(0, [] {
      auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      QVERIFY(box != nullptr);
      QCOMPARE(box->windowTitle(), QStringLiteral("データの復元"));
      QRadioButton* own = box->findChild<QRadioButton*>(QStringLiteral("chooseFolder"));
      QRadioButton* fromDefault = box->findChild<QRadioButton*>(QStringLiteral("fromDefault"));
      QCOMPARE(own->text(), QStringLiteral("保存先の場所を選択して復元する"));
      QCOMPARE(fromDefault->text(), QStringLiteral("プログラムの既定の保存先の場所より復元する"));
      QVERIFY(own->isChecked());
      saveShot(*box, QStringLiteral("file-operation-box-ex1-restore.png"));
      QTest::mouseClick(fromDefault, Qt::LeftButton, {}, QPoint(6, fromDefault->height() / 2));
      QVERIFY(!box->findChild<QComboBox*>(QStringLiteral("folder"))->isEnabled());
      QVERIFY(!box->findChild<QPushButton*>(QStringLiteral("browse"))->isEnabled());
      QTest::mouseClick(box->findChild<QPushButton*>(QStringLiteral("ok")), Qt::LeftButton);
    });
    QCOMPARE(TFileOperationBox::Show(ui, request, nullptr), ModalResult::Ok);
    QVERIFY(request.fromDefault);
    QCOMPARE(request.folder, std::string("/var/lib/zeimon/backup"));
    QVERIFY(ui.lines().empty());
  }

  // Show returns TakeOut unless bringBack is checked, and nullopt on Cancel. The timer lambda
  // holds row by reference, which stays valid because Show returns before the loop moves on.
  void theWhichBoxGivesTheCheckedWayOrNothing() {
    testing::ScriptedUi ui;
    struct Row {
      const char* press;
      bool bringBack;
      std::optional<WhichDataSet> expected;
    };
    const Row rows[] = {{"ok", false, WhichDataSet::TakeOut},
                        {"ok", true, WhichDataSet::BringBack},
                        {"cancel", true, std::nullopt}};
    for (const Row& row : rows) {
      QTimer::singleShot(0, [&row] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        QVERIFY(box != nullptr);
        QCOMPARE(box->windowTitle(), QStringLiteral("データの持ち出し／持ち帰り"));
        QCOMPARE(box->findChild<QRadioButton*>(QStringLiteral("takeOut"))->text(), QStringLiteral("データを持ち出します"));
        QRadioButton* back = box->findChild<QRadioButton*>(QStringLiteral("bringBack"));
        QCOMPARE(back->text(), QStringLiteral("データを持ち帰りました"));
        if (row.bringBack) back->setChecked(true);
        else saveShot(*box, QStringLiteral("which-data-set-box.png"));
        QTest::mouseClick(box->findChild<QPushButton*>(QString::fromLatin1(row.press)), Qt::LeftButton);
      });
      QCOMPARE(TWhichDataSetBox::Show(ui, nullptr), row.expected);
    }
  }

 private:
  // The URLs opened through openUrl, in click order.
  QStringList m_opened;
};

}  // namespace zr

// QTEST_MAIN builds the QApplication and runs the test slots. The moc include is needed because
// the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(zr::LibraryDialogsTest)
#include "library_dialogs_test.moc"
