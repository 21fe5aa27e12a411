/*
 * Lists one job per model, which builds the figure and writes it as a binary glTF file, and
 * registers that list as a bake step.
 */
#include "bake/models/built_model.h"
#include "bake/models/glb_writer.h"
#include "bake/step.h"

namespace df::Modelling {
namespace {

std::vector<BakeJob> ListModelJobs(const BakeFolders& folders) {
  std::vector<BakeJob> jobs;
  for (const ModelName& name : ListModels(folders)) {
    const std::string output = "models/" + name.output + ".glb";
    // Captures copies, as the job outlives this loop.
    const auto run = [=](JobFiles& files) { files.Write(output, EncodeGlb(BuildModel(name, files).figure)); };
    jobs.push_back({output, run, name.file});
  }
  return jobs;
}

const BakeStepRegistration kStep({"models", BakeStage::models, true, {"tools/bake/models"}, ListModelJobs});

}  // namespace
}  // namespace df::Modelling
