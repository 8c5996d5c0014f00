#include "results/json_results.h"

namespace mb {

struct TJsonResultWriter::TImpl {
  std::string error = "JSON results are not available yet";
};

TJsonResultWriter::TJsonResultWriter(std::string, TJsonRunContext, const TCellStatistics&)
    : impl_(std::make_unique<TImpl>()) {}
TJsonResultWriter::~TJsonResultWriter() = default;
void TJsonResultWriter::Begin(const TRunInfo&) {}
void TJsonResultWriter::Batch(const TCellBatch&) {}
void TJsonResultWriter::End(bool) {}
const std::string& TJsonResultWriter::Error() const {
  return impl_->error;
}

std::string ReadJsonResult(const std::string&, TModel&, TJsonResult&) {
  return "JSON results are not available yet";
}
std::string ParseJsonResult(const std::string&, TModel&, TJsonResult&) {
  return "JSON results are not available yet";
}

}  // namespace mb
