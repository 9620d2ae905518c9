# Sourced by scripts that need a real web server on loopback: start_nginx ROOT_FOLDER starts
# nginx as the current user on a free port, serving ROOT_FOLDER, and sets NGINX_PORT;
# stop_nginx ends it. Needs Debian's nginx-light.
NGINX_PORT= NGINX_PREFIX=
start_nginx() {
  local root=$1 nginx
  nginx=$(command -v nginx || echo /usr/sbin/nginx)
  [ -x "$nginx" ] || { echo "nginx is not installed" >&2; return 1; }
  NGINX_PREFIX=$(mktemp -d)
  mkdir -p "$NGINX_PREFIX/temp"
  for _ in $(seq 20); do
    NGINX_PORT=$((20000 + RANDOM % 40000))
    cat > "$NGINX_PREFIX/nginx.conf" <<CONF
daemon on;
# Started by root, workers would drop to an account that cannot read a private folder.
user $(id -un) $(id -gn);
pid $NGINX_PREFIX/nginx.pid;
error_log $NGINX_PREFIX/error.log;
worker_processes auto;
events { worker_connections 64; }
http {
  access_log off;
  sendfile on;
  tcp_nopush on;
  client_body_temp_path $NGINX_PREFIX/temp;
  proxy_temp_path $NGINX_PREFIX/temp;
  fastcgi_temp_path $NGINX_PREFIX/temp;
  uwsgi_temp_path $NGINX_PREFIX/temp;
  scgi_temp_path $NGINX_PREFIX/temp;
  types { application/zip zip; text/xml xml; }
  server { listen 127.0.0.1:$NGINX_PORT; root $root; }
}
CONF
    "$nginx" -q -p "$NGINX_PREFIX" -c "$NGINX_PREFIX/nginx.conf" 2>/dev/null && return 0
  done
  echo "nginx did not start: $(cat "$NGINX_PREFIX/error.log" 2>/dev/null)" >&2
  return 1
}
stop_nginx() {
  [ -n "$NGINX_PREFIX" ] || return 0
  [ -f "$NGINX_PREFIX/nginx.pid" ] && kill "$(cat "$NGINX_PREFIX/nginx.pid")" 2>/dev/null
  rm -rf "$NGINX_PREFIX"
  NGINX_PREFIX=
}
