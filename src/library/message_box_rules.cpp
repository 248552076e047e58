/*
 * Derives TMessageBox's buttons, agreement box, OK rule, detail memo and height from the record's
 * kind and fields, and maps its colour value.
 */
#include "library/message_box_rules.h"

#include "library/library_messages.h"

namespace zr {

MessageBoxShape MessageBoxShapeOf(const TMessageInfoRec& rec) {
  MessageBoxShape shape;
  shape.buttons = {libmsg::kButtonOk};
  // Every kind other than 1, including numbers above 3, adds the cancel button; only kinds 2 and 3
  // show the agreement box.
  if (rec.Kind != 1) shape.buttons.emplace_back(libmsg::kButtonCancel);
  shape.agreeVisible = rec.Kind == 2 || rec.Kind == 3;
  shape.okNeedsAgree = rec.Kind == 2;
  if (shape.agreeVisible) shape.agreeCaption = rec.AgreeCaption.empty() ? libmsg::kAgreeDefault : rec.AgreeCaption;
  shape.memoVisible = !rec.Details.empty();
  // Without details the height drops from 293 to 143.
  if (!shape.memoVisible) shape.height -= kMessageBoxMemoHeight;
  return shape;
}

Color MessageBoxColor(const TMessageInfoRec& rec) { return static_cast<Color>(rec.MessageColor); }

}  // namespace zr
