/*
 * Packs shop icons into one archive and writes it with its manifest. The product catalogue decides
 * both whether there is a job at all and which icons go in, so the icons must have been made
 * before this step runs.
 */
#include "bake/step.h"
#include "platform/core/data_codec.h"
#include "platform/storage/archive.h"

namespace df {

namespace {

/// The icons of the models "shop/<bundle>", as one download.
std::vector<BakeJob> ListPictures(const BakeFolders& folders) {
  constexpr const char* kCatalogue = "cosmetics/products.json";
  if (!folders.Exists(kCatalogue)) return {};
  return {{"content/shopbundles", [](JobFiles& files) {
             const Json catalogue = files.ReadJson(kCatalogue);
             Archive pictures;
             for (const std::string& id :
                  DataReader(catalogue, kCatalogue)["products"].As<std::vector<std::string>>()) {
               // Other products are passed over. An icon is stored under its bare id, without
               // folder or ending, so that is the name to look it up by.
               if (id.starts_with("bundle")) pictures.assets[id] = files.Read("icons/shop/" + id + ".png");
             }
             const std::string archive = pictures.Encode();
             files.Write("content/shopbundles", archive);
             files.Write("content/shopbundles.manifest", Archive::Manifest("shopbundles", archive));
           }}};
}

const BakeStepRegistration kStep({.name = "shop pictures",
                                  .stage = BakeStage::packing,
                                  .forServer = false,
                                  .code = {"tools/bake/served/shop_pictures_step.cpp"},
                                  .list = ListPictures});

}  // namespace

}  // namespace df
