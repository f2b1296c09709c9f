// The image loader: a thread per editor that loads the images in use in the background, so that start-up and a
// colour-space change do not wait for every picture. The GUI thread hands it the graphics to load when it starts
// it, so the loader never walks the object registry while the GUI thread registers objects; its final redraw is a
// flag that the next tick turns into a whole-view invalidation.
#include <chrono>
#include <thread>

#include "QV_View/Graphics/QV_PngGraphic.h"
#include "QV_View/Objects/QV_ControlMessage.h"
#include "QV_View/ViewMan/QV_ViewMan.h"
#include "VoxarumFrame/Objects/QV_ObjectRegistry.h"
#include "VoxarumFrame/Base/QV_ProcessUtilities.h"
#include "VoxarumFrame/Base/QV_STD.h"

void QV_ViewMan::requestImageLoad(bool redraw) {
    loadImagesOnTimer_ = true;
    if (redraw) redrawAfterImageLoad_.store(true, std::memory_order_release);
}

void QV_ViewMan::startImageLoader() {
    // The previous loader ended by itself (the running bit was free): it is not joined here.
    if (imageLoader_.joinable()) imageLoader_.detach();
    imagesToLoad_.clear();
    if (objectRegistry_)
        for (int32_t i = 0; i < objectRegistry_->getCount(); ++i)
            if (auto* graphic = dynamic_cast<QV_PngGraphic*>(objectRegistry_->entryAt(i).object))
                if (graphic->getUserCount() > 0 && !graphic->isLoaded()) imagesToLoad_.push_back(graphic);
    imageLoader_ = std::thread(&QV_ViewMan::runImageLoader, this);
}

void QV_ViewMan::runImageLoader(QV_ViewMan* viewMan) {
    QV_STD::setThreadName("com.vost.Pindra3.image-loader");
    if (!viewMan) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    int count = 1;
    while (count > 0 && (viewMan->imageLoaderRunning_.load(std::memory_order_acquire) & 1) != 0) {
        count = 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if ((viewMan->imageLoaderRunning_.load(std::memory_order_acquire) & 1) == 0) break;
        // Each graphic in use loads itself while the pass has loaded fewer than ten.
        for (QV_PngGraphic* graphic : viewMan->imagesToLoad_)
            graphic->receiveMessage(viewMan, QV_ControlMessage::kLoadImages, 0, &count);
    }
    viewMan->imageLoaderRunning_.exchange(0, std::memory_order_acq_rel);
    if (viewMan->redrawAfterImageLoad_.exchange(false, std::memory_order_acq_rel))
        viewMan->redrawAllPosted_.store(true, std::memory_order_release);
}

void QV_ViewMan::stopImageLoader() {
    if ((imageLoaderRunning_.load(std::memory_order_acquire) & 1) == 0) return;
    imageLoaderRunning_.exchange(0, std::memory_order_acq_rel);
    if (imageLoader_.joinable() && imageLoader_.get_id() != std::this_thread::get_id()) imageLoader_.join();
}
