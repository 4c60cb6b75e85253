// Where a run's messages go.
#include "Routing.h"

#include "StandardStreams.h"

namespace td::policy {

Stream MessagesFor(std::string_view outputName) {
  return outputName == StandardStreamName ? Stream::Error : Stream::Output;
}

}  // namespace td::policy
