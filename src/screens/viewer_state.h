#pragma once
// What the history viewer holds while it runs; the screens it opens read it,
// and the node information window may write the record buffer back.

#include <cstdint>
#include <memory>
#include <string>

#include "history/call_record.h"
#include "history/history_files.h"
#include "platform/file_system.h"

namespace vamo {

struct ViewerState {
  std::string directory;    // the mailer directory the files are in
  HistoryNames names;       // bare file names, from the run
  std::string shownName;    // the call file on display, at most 12 characters
  std::unique_ptr<RandomAccessFile> file;  // the shown file, open while shown
  CallRecord record;        // the record last read: the current one after a move
  std::int32_t lastRecord = -1;   // index of the last whole record; -1 when empty
  std::int32_t currentRecord = 0;
  int currentRow = 1;             // 1 to the list's rows (20 on 80x25)

  std::string ShownPath() const { return JoinPath(directory, shownName); }
  bool ShowsOutbound() const { return shownName == names.outbound.substr(0, 12); }
  bool Empty() const { return lastRecord < 0; }
};

}  // namespace vamo
