# nginx with the repository's site (pubblicazione/nginx/noce.conf) on
# 127.0.0.1, as a publisher deploys it: the tests' own prefix and port, the
# site's own lines otherwise. Sourced after a script that defines PROVA_TMP,
# fallito and ferma; the caller's trap stops it (PID_NGINX).
#
#   avvia_nginx ALBERO [gzip] [DIRETTIVE_HTTP]  serves ALBERO; sets NOCE_SERVER
#   ferma_nginx                                 stops it, connections cut
#   log_nginx                                   its access log so far, a request a
#                                               line: request|status|range|
#                                               content-encoding|content-type|bytes|host
SITO_NGINX="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/pubblicazione/nginx/noce.conf"
PID_NGINX="" PORTA_NGINX=""

# The site with the test's port and root, and compression on when asked;
# each line that changes must be in the site, or the test would be testing
# another configuration.
sito_di_prova() {
    local albero=$1 compressione=$2 riga
    for riga in '    listen 80;' '    listen [::]:80;' '    root /srv/noce;' '    gzip off;'; do
        grep -qxF -- "$riga" "$SITO_NGINX" || fallito "the site has no line '$riga'"
    done
    sed -e "s|^    listen 80;|    listen 127.0.0.1:$PORTA_NGINX;|" -e '/^    listen \[::\]:80;/d' \
        -e "s|^    root /srv/noce;|    root $albero;|" \
        -e "s|^    gzip off;|    gzip $compressione;|" "$SITO_NGINX"
}

avvia_nginx() {
    local albero=$1 compressione=${2:-off} http=${3:-} prefisso="$PROVA_TMP/nginx" prova i
    mkdir -p "$prefisso/tmp"
    # As root the workers would become nobody, who cannot read a test's
    # private folder: they stay who we are.
    local utente=""
    [[ $(id -u) -ne 0 ]] || utente="user root root;"
    for ((prova = 0; prova < 20; prova++)); do
        [[ -n "$PORTA_NGINX" && $prova -eq 0 ]] || PORTA_NGINX=$((20000 + RANDOM % 20000))
        sito_di_prova "$albero" "$compressione" >"$prefisso/noce.conf"
        cat >"$prefisso/nginx.conf" <<CONF
$utente
daemon off;
worker_processes 1;
pid $prefisso/nginx.pid;
error_log $prefisso/error.log;
events { worker_connections 64; }
http {
    log_format prova '\$request|\$status|\$http_range|\$sent_http_content_encoding|\$sent_http_content_type|\$body_bytes_sent|\$host';
    access_log $prefisso/access.log prova;
    client_body_temp_path $prefisso/tmp/body;
    proxy_temp_path $prefisso/tmp/proxy;
    fastcgi_temp_path $prefisso/tmp/fastcgi;
    uwsgi_temp_path $prefisso/tmp/uwsgi;
    scgi_temp_path $prefisso/tmp/scgi;
    $http
    include $prefisso/noce.conf;
}
CONF
        : >"$prefisso/error.log"
        "${NGINX:-nginx}" -p "$prefisso" -c "$prefisso/nginx.conf" -e "$prefisso/error.log" 2>>"$prefisso/error.log" &
        PID_NGINX=$!
        for ((i = 0; i < 50; i++)); do
            curl -s -o /dev/null "http://127.0.0.1:$PORTA_NGINX/" && break
            kill -0 "$PID_NGINX" 2>/dev/null || break
            sleep 0.1
        done
        if curl -s -o /dev/null "http://127.0.0.1:$PORTA_NGINX/"; then
            # The log holds the clients' requests only, not these probes.
            : >"$prefisso/access.log"
            export NOCE_SERVER="127.0.0.1:$PORTA_NGINX"
            return 0
        fi
        ferma "$PID_NGINX"
        PID_NGINX=""
        grep -q "Address already in use" "$prefisso/error.log" || fallito "nginx did not start: $(cat "$prefisso/error.log")"
    done
    fallito "nginx found no free port"
}

# A fast shutdown: nginx closes every connection at once, as a server that
# goes down does. The port stays ours for the next start.
ferma_nginx() {
    [[ -n "$PID_NGINX" ]] || return 0
    ferma "$PID_NGINX"
    PID_NGINX=""
}

log_nginx() { cat "$PROVA_TMP/nginx/access.log" 2>/dev/null || true; }
