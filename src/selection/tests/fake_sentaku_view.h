// FakeSentakuView: the data selection's window in tests. showModal runs the test's script
// against the dialog and returns the result the dialog closed with (-99 when it stayed open);
// everything the dialog shows is kept for the test to read.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "selection/data_sentaku_box.h"

namespace zr::testing {

class FakeSentakuView final : public TDataSentakuBoxView, public BsdiView {
 public:
  explicit FakeSentakuView(std::function<void(TDataSentakuBox&)>& script, TDataSentakuBox& box)
      : m_script(script), m_box(box) {}
  BsdiView& bsdiView() override { return *this; }
  FormRect formRect() const override { return {}; }
  void setFormRect(const FormRect&) override {}
  bool isMaximized() const override { return false; }
  double screenScale() const override { return 1.0; }
  FormRect mainFormClient() const override { return {0, 0, 768, 1024}; }
  int frameHeight() const override { return 4; }
  void applyFormStyle(FormStyle) override {}
  int showModal() override {
    result = -99;
    if (m_script) m_script(m_box);
    return result;
  }
  void showModeless() override {}
  bool closeButtonUsable() const override { return false; }
  void setWindowCaption(const std::string& c) override { caption = c; }
  void setLayout(const SentakuGridLayout& l) override { layout = l; }
  void setRows(const std::vector<SentakuGridRow>& r) override { rows = r; }
  void setRow(int index, const SentakuGridRow& row) override { rows.at(static_cast<std::size_t>(index)) = row; }
  void setCurrentRow(int row) override { current = row; }
  void setKeys(const SentakuKeyState& k) override { keys = k; }
  void setPlaces(const std::vector<std::string>&, int) override {}
  void setAutoSync(bool, bool) override {}
  void setSearchText(const std::string& t) override { searchText = t; }
  void setSearchMarked(bool m) override { searchMarked = m; }
  void closeWith(int r) override { result = r; }

  std::function<void(TDataSentakuBox&)>& m_script;
  TDataSentakuBox& m_box;
  int result = -99;
  std::string caption;
  SentakuGridLayout layout;
  std::vector<SentakuGridRow> rows;
  int current = -1;
  SentakuKeyState keys;
  std::string searchText;
  bool searchMarked = false;
};

/// The grid row of the data set in `folder`; -1 when none.
inline int RowOfFolder(TDataSentakuBox& box, const FakeSentakuView& v, const std::string& folder) {
  for (std::size_t i = 0; i < v.rows.size(); ++i)
    if (box.RowFolder(static_cast<int>(i)) == folder) return static_cast<int>(i);
  return -1;
}

}  // namespace zr::testing
