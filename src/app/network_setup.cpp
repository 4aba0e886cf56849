/*
 * Flips one process-wide Qt switch instead of configuring each network object.
 */
#include "app/network_setup.h"

#include <QNetworkProxyFactory>

namespace qevxml {

void UseSystemProxy() {
    QNetworkProxyFactory::setUseSystemConfiguration(true);
}

}  // namespace qevxml
